/*
 * Reads a log file line by line and returns each line's text after its millisecond time stamp.
 */
#include "log_file.h"

#include <fstream>
#include <regex>

std::vector<std::string> LogTexts(const std::filesystem::path& file) {
    // getline drops only the LF, so the pattern expects the CR at the end.
    static const std::regex stamped(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (.*)\r$)");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> texts;
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        texts.push_back(std::regex_match(line, match, stamped) ? match[1].str() : "MALFORMED: " + line);
    }
    return texts;
}
