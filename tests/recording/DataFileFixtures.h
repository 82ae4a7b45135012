// Data files built byte by byte from the documented layouts, for the recording tests.
#pragma once

#include "channels/ChannelRecord.h"
#include "recording/LittleEndian.h"
#include "recording/RecordFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>
#include <string>
#include <vector>

namespace fixtures {

// Turns a plain description of a recording into the bytes of a data file, in the newer layout
// (version 200) or the older one (101). A test fills a DataFile, passes it to one of the two
// builders and puts the result on disk with WriteBytes. Both builders write header, channel
// records, rows, limits and comments in that order, and take the header's counts from the sizes of
// the vectors. The number of names sets the channel count, so rows and limits need one value per
// name.
struct Comment
{
    std::string text;
    std::int32_t timeOrIndex; // program time (version 200) or sample index (version 101)
    std::int16_t icon;
    std::int16_t position;
};

struct Limit
{
    // Counts samples, not seconds: index 12 in a file with a 3 s interval means 36 s after the
    // start.
    std::int32_t index;
    std::vector<float> upper, lower;
};

struct DataFile
{
    std::int32_t start = 0; // program time; version 101: the stored double
    std::int32_t intervalMs = 60000;
    std::vector<std::string> names; // one per stored channel
    std::vector<std::string> units; // version 101: unit text per channel, "%" where none given
    std::vector<std::vector<float>> rows;
    std::vector<Limit> limits;
    std::vector<Comment> comments;
    std::string description;
    std::string smallPicture, largePicture;
};

// Copies at most size - 1 bytes, so the field always ends in a zero: an 82-byte comment field
// holds up to 81 characters. The size must be at least 1.
inline void PadText(QByteArray& out, const std::string& text, int size)
{
    QByteArray field(size, '\0');
    std::memcpy(field.data(), text.data(), std::min<std::size_t>(text.size(), size - 1));
    out += field;
}

inline ChannelRecord MakeRecord(const std::string& name)
{
    ChannelRecord r;
    // Version200 writes the record as raw memory, so unset fields and padding must be zero for the
    // bytes to be the same each time.
    std::memset(&r, 0, sizeof r);
    r.on = 1;
    std::strncpy(r.name, name.c_str(), sizeof r.name - 1);
    r.rangeMin = -50;
    r.rangeMax = 150;
    r.upperLimit = 30;
    r.lowerLimit = 10;
    r.arguments[0] = 7; // cleared when read back from a data file
    r.convKind = ConversionKind::None;
    r.convFactor = 1;
    std::strcpy(r.unitSymbol, "\xB0"
                              "C");
    return r;
}

inline QByteArray Version200(const DataFile& f)
{
    QByteArray out;
    // The writer and PadText both append to the same array, so their calls can be mixed and the
    // order of the calls is the order of the fields.
    le::Writer w(out);
    const int n = int(f.names.size());
    w.I32(200);
    w.I32(f.start);
    w.I32(f.intervalMs);
    w.I32(n);
    w.I32(int(f.rows.size()));
    w.I32(int(f.comments.size()));
    PadText(out, f.description, 200);
    w.I32(int(f.limits.size()));
    PadText(out, f.smallPicture, 261);
    PadText(out, f.largePicture, 261);
    for (const std::string& name : f.names) {
        const ChannelRecord r = MakeRecord(name);
        w.Bytes(&r, sizeof r);
    }
    for (const auto& row : f.rows)
        for (float v : row)
            w.F32(v);
    // A record holds all upper limits first, then all lower ones, not pairs per channel.
    for (const Limit& l : f.limits) {
        w.I32(l.index);
        for (float v : l.upper)
            w.F32(v);
        for (float v : l.lower)
            w.F32(v);
    }
    for (const Comment& c : f.comments) {
        PadText(out, c.text, 82);
        w.I32(c.timeOrIndex);
        w.I16(c.icon);
        w.I16(c.position);
    }
    return out;
}

// An old file: old header, old channel block with 23 records of 76 bytes, 16-column limits.
inline QByteArray Version101(const DataFile& f, double startDouble)
{
    QByteArray out;
    le::Writer w(out);
    const int n = int(f.names.size());
    w.I32(101);
    // The start comes from the parameter; f.start is not used in this layout.
    w.F64(startDouble);
    w.I32(f.intervalMs);
    w.I32(int(f.rows.size()));
    w.I16(std::int16_t(f.comments.size()));
    PadText(out, f.description, 200);
    w.I16(std::int16_t(f.limits.size()));
    QByteArray block(OldChannelBlockSize, '\0');
    // The channel count is the first field of the block, since this header has none of its own.
    // Records begin at byte 4, so record 1 starts at 4 + 76 = 80.
    le::PutI16(block.data(), std::int16_t(n));
    for (int i = 0; i < n; ++i) {
        char* record = block.data() + 4 + 76 * i;
        le::PutI16(record, 1);
        // The name may fill bytes 2 to 41; the zeros of the block up to the unit at byte 48 end
        // it.
        std::strncpy(record + 2, f.names[std::size_t(i)].c_str(), 40);
        std::strncpy(record + 48, i < int(f.units.size()) ? f.units[std::size_t(i)].c_str() : "%",
                     11);
    }
    out += block;
    for (const auto& row : f.rows)
        for (float v : row)
            w.F32(v);
    for (const Limit& l : f.limits) {
        w.I32(l.index);
        // There are 16 columns whatever the channel count, with zeros past the last channel, so a
        // record is 4 + 2 * 64 = 132 bytes.
        for (int c = 0; c < 16; ++c)
            w.F32(c < n ? l.upper[std::size_t(c)] : 0.0f);
        for (int c = 0; c < 16; ++c)
            w.F32(c < n ? l.lower[std::size_t(c)] : 0.0f);
    }
    for (const Comment& c : f.comments) {
        PadText(out, c.text, 82);
        w.I32(c.timeOrIndex);
        w.I16(c.icon);
        w.I16(c.position);
    }
    return out;
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture");
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, not an exception.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A channel table with the given channels switched on and named.
inline ChannelTable MakeTable(const std::vector<std::pair<int, std::string>>& channels)
{
    ChannelTable table;
    // Channels that are not listed stay zero and therefore switched off.
    std::memset(&table, 0, sizeof table);
    for (const auto& [ch, name] : channels)
        table.records[ch] = MakeRecord(name);
    return table;
}

} // namespace fixtures
