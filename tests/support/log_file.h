#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The texts of the program log's lines in `file`, each without its time stamp and
// CR LF. A line whose stamp or line end is malformed comes back whole, prefixed with
// "MALFORMED: ", so a comparison shows it.
std::vector<std::string> LogTexts(const std::filesystem::path& file);
