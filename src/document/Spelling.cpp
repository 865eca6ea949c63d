#include "Spelling.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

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

unsigned char foldCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return foldCase(x) == foldCase(y); });
}

Entry entryIn(const std::vector<std::string>& listing, const std::string& name)
{
    if (std::find(listing.begin(), listing.end(), name) != listing.end())
        return {Entry::Listed, name};
    Entry entry{Entry::Unknown, {}};
    for (const std::string& listed : listing) {
        if (!equalIgnoringCase(listed, name))
            continue;
        if (entry.found == Entry::OtherCase)
            return {Entry::Several, {}};
        entry = {Entry::OtherCase, listed};
    }
    return entry;
}

int listFolder(const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return -1;
    names.clear();
    errno = 0;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    const int err = errno;
    ::closedir(dir);
    errno = err;
    return err ? -1 : 0;
}

std::string asListed(const std::string& path)
{
    std::vector<std::string> names;
    if (listFolder(folderOf(path), names) != 0)
        return path;
    const Entry entry = entryIn(names, baseNameOf(path));
    // Only a disk that ignores case finds a name it does not list.
    struct stat info {};
    if (entry.found != Entry::OtherCase || ::lstat(path.c_str(), &info) != 0)
        return path;
    return folderOf(path) + "/" + entry.name;
}
