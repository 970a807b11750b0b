#include "pages/audio/ConfigView.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>

namespace {
const QString kProfileFile = QStringLiteral("default");

QHash<int, QJsonObject>& Store()
{
    static QHash<int, QJsonObject> store;
    return store;
}
} // namespace

ConfigView::ConfigView(QWidget* parent, int deviceIndex, SaveCallback save, ApplyCallback apply, DeleteCallback remove)
    : QWidget(parent), deviceIndex(deviceIndex), save(std::move(save)), apply(std::move(apply)), remove(std::move(remove))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    selector = new QLabel(this);
    selector->setStyleSheet(QStringLiteral("color:#ffffff;font:14px;"));
    row->addWidget(selector);
    RetranslateUi();
}

void ConfigView::ApplyCurrentConfig()
{
    if (apply)
        apply(Store().value(deviceIndex), kProfileFile, true, false);
}

void ConfigView::SaveCurrentConfig()
{
    QJsonObject profile = Store().value(deviceIndex);
    if (save && save(profile, kProfileFile))
        Store().insert(deviceIndex, profile);
}

void ConfigView::RetranslateUi() { selector->setText(tr("Select configuration")); }

QJsonObject ConfigView::StoredProfile(int deviceIndex) { return Store().value(deviceIndex); }

void ConfigView::SetStoredProfile(int deviceIndex, const QJsonObject& profile) { Store().insert(deviceIndex, profile); }
