#include "widgets/ACMessageBox.h"

#include "common/Log.h"
#include "widgets/BoxQueue.h"
#include "widgets/IconButton.h"
#include "widgets/ImageView.h"
#include "widgets/ModalAnswerHook.h"
#include "widgets/MsgBoxFrame.h"
#include "widgets/TextHelpers.h"

#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The message's place on the card: the width it wraps to and the height it has at least.
constexpr int kMessageWidth = 350;
constexpr int kMessageHeight = 150;
// The widest headline beside the warning sign, inside the card's margins.
constexpr int kHeadlineWidth = 440;
} // namespace

ACMessageBox::ACMessageBox(const QString& title, const QString& text, const QString& okText, const QString& cancelText,
                           int type, int focus)
    : QDialog(nullptr, Qt::FramelessWindowHint)
{
    if (type < 0 || type > 4)
        type = 0;
    const bool warning = type != 0;
    msgbox::SetupWindow(this);

    QVBoxLayout* inner = nullptr;
    ImageView* card = msgbox::CreateCard(warning ? QStringLiteral(":/ARVELOConnect/msg_bg_warn")
                                                 : QStringLiteral(":/ARVELOConnect/msg_bg"),
                                         &inner);

    QLabel* headline = msgbox::CreateHeadline(title, warning);
    // A headline wider than the card wraps too, and the card grows by its further lines.
    headline->ensurePolished();
    int headlineExtra = 0;
    if (QFontMetrics(headline->font()).horizontalAdvance(title) > kHeadlineWidth) {
        const int oneLine = headline->sizeHint().height();
        headline->setWordWrap(true);
        headline->setText(WithBreaksInLongRuns(headline->font(), title, kHeadlineWidth));
        headline->setFixedWidth(kHeadlineWidth);
        headlineExtra = std::max(0, headline->heightForWidth(kHeadlineWidth) - oneLine);
    }
    auto* warnIcon = new ImageView(nullptr, QStringLiteral(":/ARVELOConnect/msg_warn"));
    warnIcon->setObjectName(QStringLiteral("warnIcon"));
    warnIcon->setVisible(warning);

    auto* message = new QLabel;
    message->setObjectName(QStringLiteral("message"));
    // Names, paths and reasons from outside are shown as they are, never read as markup.
    message->setTextFormat(Qt::PlainText);
    message->setStyleSheet(QStringLiteral("QLabel{font-size:18px;color:#FFFFFF;}"));
    message->ensurePolished();
    const QFontMetrics metrics(message->font());
    // A long text wraps within the message's width, a long path or name anywhere in it; the card
    // grows to the lines, up to the screen, and the message scrolls beyond that.
    int messageHeight = kMessageHeight;
    if (metrics.horizontalAdvance(text) > kMessageWidth) {
        message->setWordWrap(true);
        message->setText(WithBreaksInLongRuns(message->font(), text, kMessageWidth));
        message->setFixedWidth(kMessageWidth);
        messageHeight = std::max(kMessageHeight, message->heightForWidth(kMessageWidth));
    } else {
        message->setText(text);
        messageHeight = std::max(kMessageHeight, message->sizeHint().height());
    }
    const int roomAroundMessage = msgbox::kCardHeight - kMessageHeight + headlineExtra;
    const int tallestMessage = msgbox::TallestCardHeight() - roomAroundMessage;
    QWidget* messageArea = message;
    if (messageHeight > tallestMessage) {
        message->setFixedHeight(messageHeight);
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("messageScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(message);
        message->setAutoFillBackground(false);
        scroll->setFixedSize(kMessageWidth + scroll->verticalScrollBar()->sizeHint().width(), tallestMessage);
        messageArea = scroll;
        messageHeight = tallestMessage;
    } else {
        message->setFixedHeight(messageHeight);
    }

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(5);
    titleRow->addStretch();
    titleRow->addWidget(warnIcon);
    titleRow->addWidget(headline);
    titleRow->addStretch();
    inner->addSpacing(30);
    inner->addLayout(titleRow);
    inner->addStretch(49);
    inner->addWidget(messageArea, 0, Qt::AlignHCenter);
    inner->addStretch(86);

    using msgbox::Look;
    Look okLook = Look::Normal;
    Look cancelLook = Look::Normal;
    if (type >= 2) {
        okLook = Look::Warn;
    } else if (focus == 1 || cancelText.isEmpty()) {
        okLook = Look::Focus;
    } else if (focus == 2) {
        cancelLook = Look::Focus;
    }
    static const char* const okIcons[] = {":/ARVELOConnect/msg_ok", ":/ARVELOConnect/msg_ok",
                                          ":/ARVELOConnect/msg_delete", ":/ARVELOConnect/msg_diagnosis",
                                          ":/ARVELOConnect/msg_help"};
    IconButton* ok = msgbox::CreateButton(this, QString::fromLatin1(okIcons[type]), okText, okLook);
    ok->setObjectName(QStringLiteral("okButton"));
    IconButton* cancel = msgbox::CreateButton(this, QStringLiteral(":/ARVELOConnect/msg_cancel"), cancelText,
                                              cancelLook);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setHidden(cancelText.isEmpty());
    connect(ok, &QPushButton::clicked, this, [this] { done(2); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(1); });

    msgbox::LayOut(this, card, msgbox::ButtonRow(ok, cancel));
    msgbox::SetCardHeight(this, card, roomAroundMessage + messageHeight);
}

int ACMessageBox::ShowModal(const QString& title, const QString& text, const QString& okText, const QString& cancelText,
                            int type, int focus, const std::function<void(ACMessageBox*)>& opened)
{
    if (boxqueue::AnyOpen()) {
        // Opened within the other box's wait it would cover that box and run its own wait inside.
        if (cancelText.isEmpty()) {
            LOG(INFO) << "Another box is open; this one waits its turn: " << title << ": " << text;
            Ask(title, text, okText, cancelText, type, focus);
        } else {
            LOG(ERROR) << "Another box is open; question not asked: " << title << ": " << text;
        }
        return 0;
    }
    const boxqueue::OpenBox turn;
    ModalQuestion question;
    question.box = ModalQuestion::Box::Message;
    question.title = title;
    question.text = text;
    question.okText = okText;
    question.cancelText = cancelText;
    question.type = type;
    question.focus = focus;
    if (const std::optional<ModalAnswer> answer = AskModalAnswerHook(question))
        return answer->result;

    ACMessageBox box(title, text, okText, cancelText, type, focus);
    msgbox::Place(&box);
    if (opened)
        opened(&box);
    const msgbox::RunningBox running;
    return box.exec();
}

void ACMessageBox::Ask(const QString& title, const QString& text, const QString& okText, const QString& cancelText,
                       int type, int focus, QObject* context, std::function<void(int)> answered)
{
    boxqueue::Queue(context, [=, guard = QPointer<QObject>(context), answered = std::move(answered)] {
        const int answer = ShowModal(title, text, okText, cancelText, type, focus);
        if (answered && (!context || guard))
            answered(answer);
    });
}
