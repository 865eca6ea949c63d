#include "Spelling.h"

#include "FileOps.h"
#include "Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <locale.h>
#include <sys/stat.h>
#include <wctype.h>

namespace {

// Bytes that are not UTF-8 are kept apart from every character this way.
constexpr char32_t kRawByte = 0x110000;

// The UTF-8 character at `at`, and its length; 0 where the bytes there are not one.
std::size_t decodeUtf8(const std::string& text, std::size_t at, char32_t& c)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

// The C library's letters in UTF-8, whatever locale the program runs in; ASCII's
// alone where it has no UTF-8 locale.
locale_t utf8Locale()
{
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

// Through the capital, so that letters with one capital and several small forms
// (as sigma) fold alike; small after, so that ASCII names fold as they always did.
char32_t foldLetter(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    const locale_t locale = utf8Locale();
    if (!locale)
        return c;
    return static_cast<char32_t>(::towlower_l(::towupper_l(static_cast<wint_t>(c), locale), locale));
}

} // namespace

std::u32string foldedCase(const std::string& name)
{
    std::u32string folded;
    folded.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(name, at, c);
        if (length == 0) {
            folded.push_back(kRawByte + static_cast<unsigned char>(name[at]));
            ++at;
            continue;
        }
        folded.push_back(foldLetter(c));
        at += length;
    }
    return folded;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) { return foldedCase(a) == foldedCase(b); }

Entry entryIn(const std::vector<std::string>& listing, const std::string& name)
{
    if (std::ranges::find(listing, name) != listing.end())
        return {Entry::Listed, name};
    const std::u32string folded = foldedCase(name);
    Entry entry{Entry::NotListed, {}};
    for (const std::string& listed : listing) {
        if (foldedCase(listed) != folded)
            continue;
        if (entry.found == Entry::OtherCase)
            return {Entry::Several, {}};
        entry = {Entry::OtherCase, listed};
    }
    return entry;
}

const std::vector<std::string>* Listings::of(const std::string& folder)
{
    auto [at, added] = listings_.try_emplace(folder);
    if (added && ops_.listFolder(folder, at->second.names) == 0)
        at->second.listed = true;
    return at->second.listed ? &at->second.names : nullptr;
}

Resolved spellIn(Listings& listings, const std::string& folder, const std::string& name)
{
    const std::string asChosen = joinPath(folder, name);
    const std::vector<std::string>* listing = listings.of(folder);
    if (!listing)
        return {Resolved::Found, asChosen};
    const Entry entry = entryIn(*listing, name);
    if (entry.found == Entry::Listed || entry.found == Entry::NotListed)
        return {Resolved::Found, asChosen};
    // Only a disk that ignores case finds a name it does not list; elsewhere the
    // listed names are other files, or the one chosen was renamed since.
    struct stat info {};
    if (listings.ops().lstat(asChosen, &info) != 0)
        return {Resolved::Found, asChosen};
    if (entry.found == Entry::Several)
        return {Resolved::SeveralNames, {}};
    return {Resolved::Found, joinPath(folder, entry.name)};
}

Resolved resolvePath(Listings& listings, const std::string& path)
{
    std::string real;
    if (listings.ops().realPath(path, real) != 0)
        return {Resolved::Failed, {}, errno};
    // realpath gives a path from the root, with no "." or ".." and no links.
    std::string spelled = "/";
    std::size_t at = 1;
    while (at < real.size()) {
        std::size_t end = real.find('/', at);
        const bool last = end == std::string::npos;
        if (last)
            end = real.size();
        const Resolved step = spellIn(listings, spelled, real.substr(at, end - at));
        if (step.outcome == Resolved::SeveralNames && !last)
            return {Resolved::SeveralFolders, {}};
        if (step.outcome != Resolved::Found)
            return step;
        spelled = step.path;
        at = end + 1;
    }
    return {Resolved::Found, spelled};
}
