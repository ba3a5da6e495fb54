/*
 * Joins the driver name with the non-empty input labels, the first after a space and the rest
 * after commas.
 */
#include "sensors/sensor_choice.h"

namespace Thermolyx {

std::string SensorChoice::Describe() const {
    std::string text = driver;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!inputs[i].label.empty()) {
            text += (i == 0 ? " " : ", ") + inputs[i].label;
        }
    }
    return text;
}

}  // namespace Thermolyx
