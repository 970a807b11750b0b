#pragma once
#include <QDialog>
#include <QString>

#include <functional>

// The program's message box: a picture card with a headline and a message, one or two buttons.
class ACMessageBox : public QDialog {
    Q_OBJECT
public:
    // type: 0 notice, 1 warning, 2 delete, 3 diagnosis, 4 help (anything else as 0).
    // focus: 1 emphasises OK, 2 Cancel. An empty cancelText leaves only OK.
    ACMessageBox(const QString& title, const QString& text, const QString& okText, const QString& cancelText, int type,
                 int focus);

    // Ends the box's wait without the user's answer, because what it asks about has gone.
    static constexpr int kWithdrawn = -1;
    void Withdraw() { done(kWithdrawn); }

    // 2 OK, 1 Cancel, 0 closed by the cross or Escape, kWithdrawn withdrawn. `opened` gets the box
    // before it waits (to withdraw it when its subject goes). One box at a time: asked while another
    // box is open, a notice (no cancelText) is queued and shown in its turn, a question is refused;
    // both return 0 at once. What can come during another box's wait is asked through Ask.
    static int ShowModal(const QString& title, const QString& text, const QString& okText, const QString& cancelText,
                         int type, int focus, const std::function<void(ACMessageBox*)>& opened = {});

    // The box in its turn: once no box is open and those asked before it have been answered.
    // `answered` then gets the answer, unless `context` has gone.
    static void Ask(const QString& title, const QString& text, const QString& okText, const QString& cancelText,
                    int type, int focus, QObject* context = nullptr, std::function<void(int)> answered = {});
};
