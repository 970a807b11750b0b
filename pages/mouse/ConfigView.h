#pragma once
// The profile bar of one device: its current profile is loaded, filled by the owner's save
// function and stored, or handed to the owner's apply function. A small bar with one profile,
// kept in the data folder until the profile store takes it over.
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

class ConfigView : public QWidget {
    Q_OBJECT
public:
    using SaveFn = std::function<bool(QJsonObject& profile, QString name)>;
    using ApplyFn = std::function<void(const QJsonObject& profile, QString name, bool isDefault, bool)>;
    using RemoveFn = std::function<bool(QString name)>;

    ConfigView(QWidget* parent, int deviceIndex, SaveFn save, ApplyFn apply, RemoveFn remove);

    void SaveCurrentConfig();
    void ApplyCurrentConfig();
    void RetranslateUi();

    QString CurrentName() const { return currentName; }
    // Where the current profile is kept; empty when the device's key can't name a file.
    QString CurrentPath() const;

private:
    QJsonObject LoadCurrent() const;

    int deviceIndex = -1;
    QString currentName;
    SaveFn save;
    ApplyFn apply;
    RemoveFn remove;
    QLabel* nameLabel = nullptr;
};
