#pragma once
// Base of the device settings pages: a title, the page widget and its secondary widget (built on
// first request), and the profile hooks a page may use.
#include <QJsonObject>
#include <QObject>
#include <QString>

class ParamSynCenter;
class QWidget;

class Property : public QObject {
    Q_OBJECT
public:
    Property(QObject* parent, ParamSynCenter* center);
    ~Property() override;

    virtual QWidget* InitUI() = 0;
    virtual QWidget* InitExtraUI() = 0;
    virtual void BindUI2DataCenter() = 0;
    virtual void RetranslateUI() = 0;
    virtual void LoadProfile(const QJsonObject& profile, QString profileName, bool isDefault, bool force);
    virtual void SaveProfile(QJsonObject& profile, QString profileName);
    virtual void DeleteProfile(QString profileName);

    QString GetTitle() const { return title; }
    int GetKind() const { return kind; }

protected:
    int kind = 0;
    QString title = QStringLiteral("NoName");
    QWidget* pageWidget = nullptr;
    QWidget* extraWidget = nullptr;
    ParamSynCenter* center = nullptr;
};
