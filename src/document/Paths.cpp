/*
 * Splits paths at their last slash and joins a folder and name with one slash between.
 */
#include "Paths.h"

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    // Joining "/" and "a" gives "/a", not "//a".
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}
