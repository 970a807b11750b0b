#pragma once
#include <functional>
#include <optional>

class DeviceConnecter;
class QObject;

// The headset's scene mode as an equaliser page follows it. A mode other than the equaliser's own
// (0) turns the page's switch off; one that the headset reports before the page's widgets exist
// waits for the end of the build, and until then the page sends no mode of its own.
class EqSceneMode {
public:
    // Follows the connecter's reports for `page`, queued: `apply` gets a mode once `built` says the
    // widgets exist. Called once, from the page's constructor.
    void Follow(QObject* page, DeviceConnecter* connecter, std::function<bool()> built, std::function<void(int)> apply);
    // The end of the page's build: a mode reported before it is applied now.
    void PageBuilt();
    // Sends the page's mode (0: its equaliser, 1: off) unless the headset left the equaliser's mode
    // before the page was built: the build, and the profile it loads late, must not switch it back.
    void Write(DeviceConnecter* connecter, int mode, bool force) const;

private:
    std::optional<int> beforeBuild; // the last mode reported before the widgets existed
    std::function<void(int)> apply;
};
