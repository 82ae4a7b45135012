// What every fuzz target shares: a scratch folder of its own for the files the parsers read,
// the input written there as a file (the parsers read files, not memory), and the seed inputs
// each target makes from its own sources. `TARGET --write-seeds=DIR` writes those seeds into
// DIR and exits; the Makefile runs the targets over them (make test) or fuzzes from them
// (make fuzz).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzing {

struct Seed
{
    const char* name; // file name in the seed folder: what the seed holds
    QByteArray bytes;
};

// Defined by each target: its seed inputs.
std::vector<Seed> Seeds();

// The process's scratch folder (removed when the process ends). Nothing of the user's (the
// settings folder included) is read or written while fuzzing.
const QString& Scratch();
// Replaces scratch file `name` by the input and returns its path.
QString WriteInput(const QString& name, const std::uint8_t* data, std::size_t size);
// The bytes of a file the program wrote: a seed made by the program's own writer.
QByteArray ReadBack(const QString& path);
// The input as bytes.
QByteArray Bytes(const std::uint8_t* data, std::size_t size);
// Uses a value read from the input, so the compiler keeps the reads that made it.
void Keep(double value);

} // namespace fuzzing
