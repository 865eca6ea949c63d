#pragma once

#include <string>

// The folder part of a path, "." for a bare name and "/" for a name in the root.
std::string folderOf(const std::string& path);
std::string baseNameOf(const std::string& path);
std::string joinPath(const std::string& folder, const std::string& name);
