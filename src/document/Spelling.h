#pragma once

#include <map>
#include <string>
#include <vector>

class FileOps;

// Names on disks that may ignore case. There a file answers to every spelling of its
// name, only its folder's listing tells which entry a spelling is, and some drivers
// keep what they read under each spelling apart: what is read and written goes
// through the spelling listed.

// A name with the case of its letters folded, for every letter the C library knows in
// UTF-8. A byte that is not part of a UTF-8 character stands for itself, above every
// character.
std::u32string foldedCase(const std::string& name);
bool equalIgnoringCase(const std::string& a, const std::string& b);

// Which entry of a folder a name is, by the folder's listing: the name listed
// exactly, else the one listed name equal to it but for case.
struct Entry {
    enum { Listed, OtherCase, NotListed, Several } found;
    std::string name; // as listed, where found is Listed or OtherCase
};
Entry entryIn(const std::vector<std::string>& listing, const std::string& name);

// Folders' listings, each folder listed once.
class Listings {
public:
    explicit Listings(FileOps& ops) : ops_(ops) {}
    // None where the folder cannot be listed.
    const std::vector<std::string>* of(const std::string& folder);
    FileOps& ops() { return ops_; }

private:
    struct Listing {
        bool listed = false;
        std::vector<std::string> names;
    };
    FileOps& ops_;
    std::map<std::string, Listing> listings_;
};

struct Resolved {
    enum {
        Found,
        Failed,        // the path finds nothing, or cannot be followed: errno in `error`
        SeveralNames,  // its folder lists several names equal to the file's but for case
        SeveralFolders // as SeveralNames, for one of the folders on the way
    } outcome;
    std::string path; // where Found
    int error = 0;
};

// The file a path names, as the disk lists it: symbolic links followed, then every
// folder on the way and the file's own name spelled as its parent folder lists it. A
// spelling is replaced, or found to be several, only where the name as chosen finds
// a file it is not listed as, so where case counts the path keeps its spelling.
// Where a folder cannot be listed, the names in it keep theirs.
Resolved resolvePath(Listings& listings, const std::string& path);

// `name` in `folder`, a folder already resolved, spelled as the folder lists it; a
// name that finds nothing, or is not listed, stays as it is.
Resolved spellIn(Listings& listings, const std::string& folder, const std::string& name);
