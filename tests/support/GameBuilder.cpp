/*
 * Builds saved-game byte images for tests. It starts from a zero-filled buffer of the given
 * length, which pattern() can fill with a repeating sequence. Fields are then written at fixed
 * offsets: 135-byte character slots, plus 4-byte steps for weapon and supply counts. Setters
 * return the builder so calls chain, and each write goes through at(), so an offset past the end
 * throws.
 */
#include "GameBuilder.h"

#include <QFile>

GameBuilder::GameBuilder(std::size_t length) : bytes_(length, 0) {}

GameBuilder& GameBuilder::pattern()
{
    // Each byte is (i * 7 + 3) mod 256: byte 0 is 3 and byte 1 is 10. Since 7 and 256 share no
    // factor, every value appears once in each run of 256 bytes.
    for (std::size_t i = 0; i < bytes_.size(); ++i)
        bytes_[i] = static_cast<std::uint8_t>((i * 7 + 3) % 256);
    return *this;
}

GameBuilder& GameBuilder::byte(std::size_t offset, std::uint8_t value)
{
    bytes_.at(offset) = value;
    return *this;
}

GameBuilder& GameBuilder::field(std::size_t offset, std::string_view text)
{
    // Always writes 21 bytes. Longer text is cut off and shorter text is padded with zeros, so a
    // new name fully replaces an old one.
    for (std::size_t i = 0; i < 21; ++i)
        bytes_.at(offset + i) = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
    return *this;
}

GameBuilder& GameBuilder::name(int slot, std::string_view text)
{
    // Slot 2's name starts at 135 * 2 + 36 = 306.
    return field(135 * static_cast<std::size_t>(slot) + 36, text);
}

GameBuilder& GameBuilder::middleName(int slot, std::string_view text)
{
    return field(135 * static_cast<std::size_t>(slot) + 66, text);
}

GameBuilder& GameBuilder::stats(int slot, int reactions, int accuracy, int stealth, int special)
{
    const std::size_t base = 135 * static_cast<std::size_t>(slot);
    bytes_.at(base + 8) = static_cast<std::uint8_t>(reactions);
    bytes_.at(base + 12) = static_cast<std::uint8_t>(accuracy);
    bytes_.at(base + 16) = static_cast<std::uint8_t>(stealth);
    bytes_.at(base + 32) = static_cast<std::uint8_t>(special);
    return *this;
}

GameBuilder& GameBuilder::weaponCount(int step, std::uint8_t value)
{
    // Step 3's weapon count sits at 19014 + 4 * 3 = 19026.
    return byte(19014 + 4 * static_cast<std::size_t>(step), value);
}

GameBuilder& GameBuilder::supplyCount(int step, std::uint8_t value)
{
    return byte(20038 + 4 * static_cast<std::size_t>(step), value);
}

void GameBuilder::writeTo(const QString& path) const { writeBytes(path, bytes_); }

void writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()))
            != static_cast<qint64>(bytes.size()))
        qFatal("cannot write fixture %s", qPrintable(path));
}

std::vector<std::uint8_t> readBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty vector, just as an empty file does.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

std::vector<std::uint8_t> withCrLf(std::vector<std::uint8_t> bytes)
{
    // Overwrites the last two bytes with CR and LF. The vector must hold at least two bytes.
    bytes[bytes.size() - 2] = 13;
    bytes[bytes.size() - 1] = 10;
    return bytes;
}
