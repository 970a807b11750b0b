#pragma once
// Helpers shared by the registry suites: descriptor folders written at run time, a HID backend
// without devices, and a capture of the log lines.
#include "DeviceConnecter/HidBackend.h"
#include "common/Log.h"
#include "support/LogCapture.h"
#include "support/NoDevicesBackend.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace regtest {

using ::LogCapture;
using ::NoDevicesBackend;

// A descriptor folder in a temporary directory.
class DescriptorFolder {
public:
    bool Add(const QString& name, const QByteArray& content)
    {
        QFile f(m_dir.path() + "/" + name);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        return f.write(content) == content.size();
    }
    bool AddDir(const QString& name) { return QDir(m_dir.path()).mkdir(name); }
    QString Path() const { return m_dir.path() + "/"; }

private:
    QTemporaryDir m_dir;
};

} // namespace regtest
