#pragma once
#include "registry/ConnecterFactory.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

class DeviceMgr;

namespace testenv {

// Writes count model files into <programDir>/data/devices, 001_model.json on, the i-th holding
// descriptor(i): the registry reads them once programDir is its program folder.
bool WriteModelFiles(const QString& programDir, int count, const std::function<QByteArray(int)>& descriptor);

// Points the program folder's server address at a closed loopback port, so resource queries fail
// at once: the built-in address is where a simulated run's server listens, and its packages of
// models named like the suite's would be installed over what the suite places. The updater reads
// the address once its program folder is set (Updater::SetProgramFolder(programDir)).
bool WriteClosedServerAddress(const QString& programDir);

// Every device the registry builds from here on gets a connecter of the test's class C.
template <class C>
void UseConnecter()
{
    SetConnecterFactoryOverride([](DeviceMgr* owner, int index, const QJsonObject& descriptor, const QString&, int) {
        return std::make_shared<C>(owner, index, descriptor);
    });
}

} // namespace testenv
