// Writing a whole text file.
#pragma once

#include <string>
#include <string_view>

namespace mixchart {

// False with the reason ("Permission denied", ...) when the file cannot be created or written.
bool writeTextFile(const std::string& path, const std::string& text, std::string& error);

// Whether a path's name ends in the extension (".svg", ".json", ".png"), in any case, with
// something before it.
bool hasExtension(std::string_view path, std::string_view extension);

inline bool isSvgPath(std::string_view path) { return hasExtension(path, ".svg"); }

}  // namespace mixchart
