// Writing a whole text file.
#pragma once

#include <string>

namespace mixchart {

// False with the reason ("Permission denied", ...) when the file cannot be created or written.
bool writeTextFile(const std::string& path, const std::string& text, std::string& error);

// Whether a path names an SVG file (it ends in ".svg").
bool isSvgPath(const std::string& path);

}  // namespace mixchart
