#include "pages/audio/RoomButton.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
QPushButton* MakeRoomButton(const char* image)
{
    auto* b = new QPushButton;
    b->setCheckable(true);
    b->setFixedSize(80, 80);
    b->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/%1);}"
                                    "QPushButton:hover{border-image:url(:/ARVELOConnect/%1_hover);}"
                                    "QPushButton:pressed{border-image:url(:/ARVELOConnect/%1_hover);}"
                                    "QPushButton:checked{border-image:url(:/ARVELOConnect/%1_selected);}"
                                    "QPushButton:disabled{border-image:url(:/ARVELOConnect/%1_disable);}"
                                    // The chosen room stays marked while the effect is off, as the
                                    // summary beside it names it.
                                    "QPushButton:checked:disabled{border-image:url(:/ARVELOConnect/%1_selected);}")
                         .arg(QLatin1String(image)));
    return b;
}
} // namespace

RoomButtons MakeRoomButtons(QObject* owner, const std::function<void()>& clicked)
{
    RoomButtons r;
    r.caption = new QLabel;
    r.caption->setStyleSheet(QStringLiteral("color:#ffffff;font:16px;"));
    r.row = new QHBoxLayout;
    r.row->setContentsMargins(0, 0, 0, 0);
    r.row->setSpacing(40);
    r.small = MakeRoomButton("room_small");
    r.medium = MakeRoomButton("room_medium");
    r.large = MakeRoomButton("room_large");
    auto* group = new QButtonGroup(owner);
    group->setExclusive(true);
    for (QPushButton* b : {r.small, r.medium, r.large}) {
        r.row->addWidget(b, 0, Qt::AlignHCenter);
        group->addButton(b);
        QObject::connect(b, &QPushButton::clicked, owner, clicked);
    }
    return r;
}
