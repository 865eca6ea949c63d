#pragma once

#include <string>
#include <vector>

// File names on disks that may ignore case. There a file answers to every spelling
// of its name, and only its folder's listing tells which entry a spelling is.

std::string folderOf(const std::string& path);
std::string baseNameOf(const std::string& path);

// Equal but for the case of ASCII letters; other characters are compared as bytes.
bool equalIgnoringCase(const std::string& a, const std::string& b);
unsigned char foldCase(unsigned char c);

// Which entry of a folder a name is, by the folder's listing: the name listed
// exactly, else the one listed name equal to it but for case.
struct Entry {
    enum { Listed, OtherCase, Unknown, Several } found;
    std::string name; // as listed, where found is Listed or OtherCase
};
Entry entryIn(const std::vector<std::string>& listing, const std::string& name);

// Every name in a folder ("." and ".." included); -1 with errno set where it cannot be listed.
int listFolder(const std::string& folder, std::vector<std::string>& names);

// The path with its last name spelled as its folder lists it, where the path finds a
// file and its folder can be listed and lists one such name; else the path as it is.
std::string asListed(const std::string& path);
