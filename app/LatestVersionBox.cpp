#include "app/LatestVersionBox.h"

#include "shell/Updater.h"
#include "widgets/BoxQueue.h"
#include "widgets/IconButton.h"
#include "widgets/ImageView.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/MsgBoxFrame.h"

#include <QLabel>
#include <QVBoxLayout>

LatestVersionBox::LatestVersionBox() : QDialog(nullptr, Qt::FramelessWindowHint)
{
    msgbox::SetupWindow(this);
    QVBoxLayout* inner = nullptr;
    ImageView* card = msgbox::CreateCard(QStringLiteral(":/ARVELOConnect/msg_bg"), &inner);
    QLabel* headline = msgbox::CreateHeadline(tr("You have installed the latest version"), false);
    auto* logo = new ImageView(nullptr, QStringLiteral(":/ARVELOConnect/logo3"));
    logo->setObjectName(QStringLiteral("logo"));

    auto* version = new QLabel;
    version->setObjectName(QStringLiteral("version"));
    version->setTextFormat(Qt::PlainText);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("QLabel{font-size:14px;color:#707070;}"));
    version->setText(Updater::Instance()->GetCurrentVersion());

    auto* note = new QLabel;
    note->setObjectName(QStringLiteral("note"));
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("QLabel{font-size:16px;color:#FFFFFF;}"));
    note->setText(tr("Is already the latest version"));

    IconButton* gotIt = msgbox::CreateButton(this, QStringLiteral(":/ARVELOConnect/msg_ok"), tr("Got it"),
                                             msgbox::Look::Focus);
    gotIt->setObjectName(QStringLiteral("okButton"));
    connect(gotIt, &QPushButton::clicked, this, [this] { done(1); });

    inner->addSpacing(30);
    inner->addWidget(headline);
    inner->addSpacing(40);
    inner->addWidget(logo, 0, Qt::AlignHCenter);
    inner->addSpacing(10);
    inner->addWidget(version);
    inner->addSpacing(10);
    inner->addWidget(note);
    inner->addStretch(86);
    msgbox::LayOut(this, card, gotIt);
}

void LatestVersionBox::ShowModal()
{
    if (boxqueue::AnyOpen()) {
        boxqueue::Queue(nullptr, [] { ShowModal(); });
        return;
    }
    const boxqueue::OpenBox turn;
    ModalQuestion question;
    question.box = ModalQuestion::Box::LatestVersion;
    question.title = tr("You have installed the latest version");
    if (AskModalAnswerHook(question))
        return;

    LatestVersionBox box;
    msgbox::Place(&box);
    msgbox::RunningBox running;
    box.exec();
}
