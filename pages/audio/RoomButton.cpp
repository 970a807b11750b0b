#include "pages/audio/RoomButton.h"

#include <QPushButton>

QPushButton* MakeRoomButton(const char* image)
{
    auto* b = new QPushButton;
    b->setCheckable(true);
    b->setFixedSize(80, 80);
    b->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/ARVELOConnect/%1);}"
                                    "QPushButton:hover{border-image:url(:/ARVELOConnect/%1_hover);}"
                                    "QPushButton:pressed{border-image:url(:/ARVELOConnect/%1_hover);}"
                                    "QPushButton:checked{border-image:url(:/ARVELOConnect/%1_selected);}"
                                    "QPushButton:disabled{border-image:url(:/ARVELOConnect/%1_disable);}")
                         .arg(QLatin1String(image)));
    return b;
}
