#pragma once
// Writes small zip archives (stored, no compression) for package fixtures, including entries that
// a well-behaved packer would never make (parent paths, absolute paths, symbolic links), and
// tar archives with link entries.
#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

namespace ziptest {

struct Entry {
    QString name;
    QByteArray data;
    quint32 mode = 0100644; // Unix mode; 0120777 makes a symbolic link whose target is data
};

inline quint32 Crc32(const QByteArray& data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data)
        crc = table[(crc ^ static_cast<quint8>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

inline QByteArray Zip(const QList<Entry>& entries)
{
    QByteArray out;
    QByteArray central;
    const auto put16 = [](QByteArray& b, quint32 v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    const auto put32 = [&](QByteArray& b, quint32 v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    };
    for (const Entry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        const quint32 crc = Crc32(e.data);
        const quint32 offset = static_cast<quint32>(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x0800); // names in UTF-8
        put16(out, 0);      // stored
        put16(out, 0);
        put16(out, 0x21); // 1980-01-01
        put32(out, crc);
        put32(out, static_cast<quint32>(e.data.size()));
        put32(out, static_cast<quint32>(e.data.size()));
        put16(out, static_cast<quint32>(name.size()));
        put16(out, 0);
        out += name;
        out += e.data;

        put32(central, 0x02014b50);
        put16(central, (3 << 8) | 20); // made on Unix
        put16(central, 20);
        put16(central, 0x0800);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, static_cast<quint32>(e.data.size()));
        put32(central, static_cast<quint32>(e.data.size()));
        put16(central, static_cast<quint32>(name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, e.mode << 16);
        put32(central, offset);
        central += name;
    }
    const quint32 centralOffset = static_cast<quint32>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<quint32>(entries.size()));
    put16(out, static_cast<quint32>(entries.size()));
    put32(out, static_cast<quint32>(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

// A tar entry: type '0' a file with data, '1' a hard link and '2' a symbolic link to target.
struct TarEntry {
    QString name;
    QByteArray data;
    char type = '0';
    QByteArray target;
};

// An ustar archive of the entries (names up to 99 bytes).
inline QByteArray Tar(const QList<TarEntry>& entries)
{
    QByteArray out;
    const auto field = [](QByteArray& header, int offset, int width, const QByteArray& value) {
        header.replace(offset, qMin<int>(value.size(), width), value.left(width));
    };
    const auto octal = [](qint64 value, int width) {
        return QByteArray::number(value, 8).rightJustified(width - 1, '0');
    };
    for (const TarEntry& e : entries) {
        QByteArray header(512, '\0');
        const QByteArray data = e.type == '0' ? e.data : QByteArray();
        field(header, 0, 100, e.name.toUtf8());
        field(header, 100, 8, octal(e.type == '2' ? 0777 : 0644, 8));
        field(header, 108, 8, octal(0, 8));
        field(header, 116, 8, octal(0, 8));
        field(header, 124, 12, octal(data.size(), 12));
        field(header, 136, 12, octal(0, 12));
        field(header, 148, 8, QByteArray(8, ' '));
        header[156] = e.type;
        field(header, 157, 100, e.target);
        field(header, 257, 6, QByteArray("ustar", 6));
        field(header, 263, 2, "00");
        unsigned sum = 0;
        for (char c : header)
            sum += static_cast<unsigned char>(c);
        field(header, 148, 8, octal(sum, 7) + '\0');
        out += header;
        out += data;
        out += QByteArray((512 - data.size() % 512) % 512, '\0');
    }
    out += QByteArray(1024, '\0');
    return out;
}

} // namespace ziptest
