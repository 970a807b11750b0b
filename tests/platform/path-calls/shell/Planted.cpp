// A check of a file by path where the kept folder should be asked: the check must name it.
#include <QFile>

bool Planted(const QString& path) { return QFile::exists(path); }
