#include "pages/eq/EqEditHistory.h"

#include "pages/eq/EqUserCommands.h"
#include "pages/eq/EqUserListHost.h"

EqEditHistory::EqEditHistory(EqParametricHost* host, QObject* parent) : QObject(parent), host(host) {}

void EqEditHistory::RecordHistoryPoint()
{
    if (!enabled || !host)
        return;
    const EqConfig copy = host->CurrentConfig();
    if (!undoStack.isEmpty() && undoStack.last() == copy)
        return; // a repeated notification without a change costs nothing
    undoStack.append(copy);
    while (undoStack.size() > kMaxSteps)
        undoStack.removeFirst();
    redoStack.clear();
    emit sigUndoAvailable(true);
    emit sigRedoAvailable(false);
}

void EqEditHistory::ClearHistory()
{
    undoStack.clear();
    redoStack.clear();
    emit sigUndoAvailable(false);
    emit sigRedoAvailable(false);
}

void EqEditHistory::Step(QList<EqConfig>& from, QList<EqConfig>& to)
{
    const EqConfig replaced = host->CurrentConfig();
    const EqConfig target = from.takeLast();
    equser::ApplyEqConfig(*host, target);
    to.append(replaced); // one entry moves: the two stacks together never grow
    emit sigUndoAvailable(!undoStack.isEmpty());
    emit sigRedoAvailable(!redoStack.isEmpty());
}

void EqEditHistory::onUndo()
{
    if (undoStack.isEmpty() || !host) {
        emit sigUndoAvailable(false);
        return;
    }
    Step(undoStack, redoStack);
}

void EqEditHistory::onRedo()
{
    if (redoStack.isEmpty() || !host) {
        emit sigRedoAvailable(false);
        return;
    }
    Step(redoStack, undoStack);
}
