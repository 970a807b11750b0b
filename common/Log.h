#pragma once
// Every file that writes log lines includes this header and uses LOG(INFO), LOG(WARNING), ...
#include <easylogging++.h>

#include <QByteArray>
#include <QString>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
inline std::ostream& operator<<(std::ostream& os, const QByteArray& b) { return os << b.toStdString(); }
