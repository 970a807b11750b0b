#include "app/DeviceCardLinks.h"

DeviceCardLinks* DeviceCardLinks::Instance()
{
    // Never destroyed: cards and views connect to it until the process ends.
    static DeviceCardLinks* instance = new DeviceCardLinks;
    return instance;
}
