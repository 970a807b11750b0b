#pragma once
#include <QIcon>
#include <QString>

// An icon of an SVG picture, drawn as Qt's own SVG icon engine draws it. QIcon(path) of a path
// without a suffix (the compiled-in pictures) asks the MIME database for the file's type, which
// maps and parses the whole shared database to learn "svg"; this icon never asks.
// The icon is null when the file cannot be rendered.
// drawnForDisabled: the picture is already the disabled look (a "_disable" variant) and is shown
// as drawn, not dimmed again by the style.
QIcon SvgIcon(const QString& path, bool drawnForDisabled = false);
