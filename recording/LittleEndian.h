// Little-endian fields of the program's binary files, read and written byte by byte so the
// files are the same on every machine. A reader never goes past its buffer: a read beyond the
// end yields zero and marks the reader as short, which callers turn into their format failure.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstring>

namespace le {

inline void PutU32(char* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>(v >> (8 * i));
}
inline std::uint32_t GetU32(const char* at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(static_cast<unsigned char>(at[i])) << (8 * i);
    return v;
}
inline void PutI32(char* at, std::int32_t v)
{
    PutU32(at, static_cast<std::uint32_t>(v));
}
inline std::int32_t GetI32(const char* at)
{
    return static_cast<std::int32_t>(GetU32(at));
}
inline void PutI16(char* at, std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    at[0] = static_cast<char>(u);
    at[1] = static_cast<char>(u >> 8);
}
inline std::int16_t GetI16(const char* at)
{
    return static_cast<std::int16_t>(static_cast<unsigned char>(at[0]) |
                                     (static_cast<unsigned char>(at[1]) << 8));
}
inline void PutF32(char* at, float v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    PutU32(at, u);
}
inline float GetF32(const char* at)
{
    const std::uint32_t u = GetU32(at);
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}
inline void PutI64(char* at, std::int64_t v)
{
    const auto u = static_cast<std::uint64_t>(v);
    PutU32(at, static_cast<std::uint32_t>(u));
    PutU32(at + 4, static_cast<std::uint32_t>(u >> 32));
}
inline std::int64_t GetI64(const char* at)
{
    return static_cast<std::int64_t>(GetU32(at) | (std::uint64_t(GetU32(at + 4)) << 32));
}
inline void PutF64(char* at, double v)
{
    std::int64_t u;
    std::memcpy(&u, &v, 8);
    PutI64(at, u);
}
inline double GetF64(const char* at)
{
    const std::int64_t u = GetI64(at);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

// Appends fields to a growing byte array.
class Writer
{
public:
    explicit Writer(QByteArray& out) : m_out(out) {}
    void I32(std::int32_t v)
    {
        char b[4];
        PutI32(b, v);
        m_out.append(b, 4);
    }
    void I16(std::int16_t v)
    {
        char b[2];
        PutI16(b, v);
        m_out.append(b, 2);
    }
    void I64(std::int64_t v)
    {
        char b[8];
        PutI64(b, v);
        m_out.append(b, 8);
    }
    void F32(float v)
    {
        char b[4];
        PutF32(b, v);
        m_out.append(b, 4);
    }
    void F64(double v)
    {
        char b[8];
        PutF64(b, v);
        m_out.append(b, 8);
    }
    void Bytes(const void* data, qsizetype size)
    {
        m_out.append(static_cast<const char*>(data), size);
    }
    // A fixed text field: at most size - 1 characters, the rest zero.
    void Text(const char* text, qsizetype size)
    {
        const qsizetype length = qsizetype(::strnlen(text, std::size_t(size - 1)));
        m_out.append(text, length);
        m_out.append(QByteArray(size - length, '\0'));
    }

private:
    QByteArray& m_out;
};

// Reads fields from a byte range; reads past the end give zero and set Short().
class Reader
{
public:
    Reader(const char* data, qsizetype size) : m_data(data), m_size(size) {}
    explicit Reader(const QByteArray& bytes) : Reader(bytes.constData(), bytes.size()) {}
    std::int32_t I32() { return Take(4) ? GetI32(m_data + m_pos - 4) : 0; }
    std::int16_t I16() { return Take(2) ? GetI16(m_data + m_pos - 2) : 0; }
    std::int64_t I64() { return Take(8) ? GetI64(m_data + m_pos - 8) : 0; }
    float F32() { return Take(4) ? GetF32(m_data + m_pos - 4) : 0.0f; }
    double F64() { return Take(8) ? GetF64(m_data + m_pos - 8) : 0.0; }
    const char* Bytes(qsizetype size) { return Take(size) ? m_data + m_pos - size : nullptr; }
    qsizetype Remaining() const { return m_size - m_pos; }
    bool Short() const { return m_short; }

private:
    bool Take(qsizetype size)
    {
        if (m_short || size < 0 || size > m_size - m_pos) {
            m_short = true;
            return false;
        }
        m_pos += size;
        return true;
    }
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    bool m_short = false;
};

} // namespace le
