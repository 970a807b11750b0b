#pragma once
// The key capture window of the macro page: "Please press a key". While it is open the global key
// capture hook reports every key; the window names the last key pressed and hands back the last
// recognised press and release on "Save".
#include "JMSDK/JMHidMessage.h"
#include "device/ConstantTables.h"

#include <QDialog>

#include <functional>

class KeyboardHook;
class QPushButton;
class ReQLineEdit;

class InsertKeyDialog : public QDialog {
    Q_OBJECT
public:
    explicit InsertKeyDialog(QWidget* parent);
    ~InsertKeyDialog() override;

    KeyInfo GetKeyDown() const { return pressKey; }
    KeyInfo GetKeyUp() const { return releaseKey; }

    // Runs the dialog modally: exec(), or the test hook when one is set (it gets the open dialog
    // and returns the result), so that callers run headless in tests.
    int Run();
    using RunHook = std::function<int(InsertKeyDialog&)>;
    static RunHook SetRunHookForTesting(RunHook hook);

    ReQLineEdit* KeyField() const { return keyField; }
    QPushButton* SaveButton() const { return saveButton; }
    QPushButton* CancelButton() const { return cancelButton; }

public slots:
    void OnInsertKeyDown(quintptr wParam, HookEventRecord lParam);
    void OnInsertKeyUp(quintptr wParam, HookEventRecord lParam);

protected:
    // The hook watches the whole desktop: it goes as soon as the window is closed.
    void hideEvent(QHideEvent* event) override;

private:
    KeyboardHook* hook;
    KeyInfo pressKey{};
    KeyInfo releaseKey{};
    ReQLineEdit* keyField = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
