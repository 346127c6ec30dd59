/*
 * Reports reachability from a pinned answer if there is one, else from the interface list on Linux
 * and Apple systems; other platforms report the local network.
 */
#include "engine/platform/Network.h"

#include <optional>

#if defined(__linux__) || defined(__APPLE__)
#include <ifaddrs.h>
#include <net/if.h>
#endif

namespace ec {

namespace {
std::optional<NetworkReachability> pinned;
}

NetworkReachability Network::internetReachability() {
    if (pinned) return *pinned;
#if defined(__linux__) || defined(__APPLE__)
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (const ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // Loopback is normally up even offline, so counting it would hide a lost connection.
        // Entries without an address are skipped too.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
#else
    return NetworkReachability::ReachableViaLocalAreaNetwork;
#endif
}

void Network::SetOverride(NetworkReachability reachability) { pinned = reachability; }
void Network::ClearOverride() { pinned.reset(); }

}  // namespace ec
