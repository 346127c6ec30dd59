/*
 * Registers the service component without fields and answers the connectivity question.
 */
#include "game/core/AppMgr.h"

#include "engine/platform/Network.h"
#include "engine/reflect/Codec.h"

EC_COMPONENT(AppMgr, "AppMgr") {}

bool AppMgr::HasInternetConnection() {
    return ec::Network::internetReachability() != ec::NetworkReachability::NotReachable;
}
