#pragma once

namespace ec {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Whether the device could reach a network at all (an interface is up with an address), not
// whether any particular server answers.
class Network {
public:
    static NetworkReachability internetReachability();
    // Tests may pin the answer until ClearOverride.
    static void SetOverride(NetworkReachability reachability);
    static void ClearOverride();
};

}  // namespace ec
