#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// Unpacks downloaded zips with 7-Zip in two runs: the listing first, which refuses the whole package
// when an entry would land outside the target folder, then the extraction. Firmware and resource
// packages share it. User-interface thread only.
class PackageUnpacker : public QObject {
public:
    enum Result {
        kUnpacked,
        kNotUnpacked,   // 7-Zip did not start, the listing failed or was refused, or no folder
        kExtractFailed, // the extraction ran and failed
    };
    // kind names the package in log lines ("firmware", "resource").
    PackageUnpacker(const char* kind, QObject* parent);
    // Kills what still runs without reporting it.
    ~PackageUnpacker() override;

    // prepareFolder runs once the listing is safe and gives the folder to unpack into (ending in '/'),
    // or an empty string to give up; done is called once.
    void Unpack(const QString& zipPath, const std::function<QString()>& prepareFolder,
                const std::function<void(Result)>& done);
    // Kills what still runs; the packages report kExtractFailed or kNotUnpacked (shutdown).
    void KillAll();

private:
    QProcess* Start(const QStringList& arguments, const std::function<void(Result)>& done);

    const char* kind;
    QList<QPointer<QProcess>> processes;
};
