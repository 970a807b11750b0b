#include "support/ModelFolder.h"

#include <QDir>
#include <QFile>

namespace testenv {

bool WriteModelFiles(const QString& programDir, int count, const std::function<QByteArray(int)>& descriptor)
{
    const QString folder = programDir + "/data/devices";
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < count; ++i) {
        QFile f(folder + QString("/%1_model.json").arg(i + 1, 3, 10, QChar('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(descriptor(i)) <= 0)
            return false;
    }
    return true;
}

bool WriteClosedServerAddress(const QString& programDir)
{
    QFile server(programDir + "/server.dat");
    return server.open(QIODevice::WriteOnly) && server.write("http://127.0.0.1:9/") > 0;
}

} // namespace testenv
