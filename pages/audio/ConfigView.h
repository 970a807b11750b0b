#pragma once
// Stands in for the profile bar until its own part of the program is built: one profile per
// device, kept in memory, handed to the view's callbacks as the real bar does.
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

class ConfigView : public QWidget {
    Q_OBJECT
public:
    using SaveCallback = std::function<bool(QJsonObject& profile, QString profileFile)>;
    using ApplyCallback = std::function<void(QJsonObject profile, QString profileFile, bool isDefaultProfile, bool duplicated)>;
    using DeleteCallback = std::function<bool(QString profileFile)>;

    ConfigView(QWidget* parent, int deviceIndex, SaveCallback save, ApplyCallback apply, DeleteCallback remove);

    void ApplyCurrentConfig();
    void SaveCurrentConfig();
    void RetranslateUi();

    // The stored profile of a device (its one profile "default").
    static QJsonObject StoredProfile(int deviceIndex);
    static void SetStoredProfile(int deviceIndex, const QJsonObject& profile);

private:
    int deviceIndex;
    SaveCallback save;
    ApplyCallback apply;
    DeleteCallback remove;
    QLabel* selector = nullptr;
};
