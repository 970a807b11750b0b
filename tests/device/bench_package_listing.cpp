// Memory of the check of a package's listing: a zip of many tiny entries (100,000 by default) is
// listed by 7-Zip (`7z l -slt`) and read as the unpacker reads it, in pieces as they arrive,
// or, with --whole, collected in one piece first. Prints the listing's size, what was found and
// the peak resident memory the reading added. Not a test: run it by hand, from a release build or,
// in a sanitizer build, with ASAN_OPTIONS=quarantine_size_mb=0 (freed pieces are otherwise held
// back and counted).
//   bench_package_listing [--entries N] [--whole] [--7z PATH]
#include "platform/ArchiveListing.h"
#include "support/ZipWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Peak resident memory of this process in KiB (VmHWM).
qint64 PeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak anew from the present resident size.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    int entries = 100000;
    bool whole = false;
    QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7z"));
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--entries") && i + 1 < args.size())
            entries = args[++i].toInt();
        else if (args[i] == QLatin1String("--whole"))
            whole = true;
        else if (args[i] == QLatin1String("--7z") && i + 1 < args.size())
            sevenZip = args[++i];
    }
    if (sevenZip.isEmpty()) {
        out << "no 7z found\n";
        return 2;
    }

    QTemporaryDir work;
    const QString zipPath = work.filePath(QStringLiteral("many.zip"));
    {
        QList<ziptest::Entry> list;
        list.reserve(entries);
        for (int i = 0; i < entries; ++i)
            list.append({QStringLiteral("data/entry-%1.bin").arg(i, 6, 10, QLatin1Char('0')), QByteArray("x")});
        QFile zip(zipPath);
        if (!zip.open(QIODevice::WriteOnly) || zip.write(ziptest::Zip(list)) < 0)
            return 2;
    }

    ResetPeak();
    const qint64 before = PeakKiB();
    QElapsedTimer timer;
    timer.start();
    platform::ArchiveListing reader;
    qint64 listingBytes = 0;
    QByteArray collected;
    QProcess listing;
    listing.setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(&listing, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray piece = listing.readAllStandardOutput();
        listingBytes += piece.size();
        if (whole)
            collected += piece;
        else
            reader.Feed(piece);
    });
    QObject::connect(&listing, &QProcess::finished, &app, &QCoreApplication::quit);
    listing.start(sevenZip, {QStringLiteral("l"), QStringLiteral("-slt"), zipPath}, QIODevice::ReadOnly);
    app.exec();
    if (whole)
        reader.Feed(collected);
    reader.Finish();
    const qint64 after = PeakKiB();

    out << "entries " << reader.Entries() << ", total bytes " << reader.TotalBytes() << ", unsafe "
        << reader.UnsafeCount() << "\n"
        << "listing " << listingBytes << " bytes read " << (whole ? "whole" : "in pieces") << " in " << timer.elapsed()
        << " ms\n"
        << "peak resident memory added: " << (after - before) << " KiB\n";
    return reader.Entries() == entries ? 0 : 1;
}
