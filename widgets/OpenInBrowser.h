#pragma once
#include <functional>

class QUrl;

// Opens `url` in the user's web browser. When none can be started, a message says so and gives
// the address to open by hand (the log alone would leave the click silent). True when opened.
bool OpenInBrowser(const QUrl& url);

// Test seam: what starts the browser (QDesktopServices::openUrl unless set; empty restores it).
void SetBrowserOpenerForTests(std::function<bool(const QUrl&)> opener);
