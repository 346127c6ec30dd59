#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/core/ComponentSingleton.h"
#include "game/pools/PoolEntry.h"
#include "game/pools/PoolObject.h"
#include "game/pools/PoolableObject.h"

// What the game pool and the menu pool share: templates loaded from a content folder at creation,
// copies handed out by template name and taken back, more made on demand. Copies are never
// destroyed and the lists never shrink. The two pools differ in how they admit templates and in
// their hand-out and take-back steps.
template <class Derived>
class ObjectPool : public ComponentSingleton<Derived> {
public:
    bool expandIfNeeded = true;

    std::map<int, std::deque<PoolObject>>
        POOL;                         // copies per entry id, in creation order (stable addresses)
    std::map<int, int> INSTANCE_IDS;  // copy's instance id -> entry id
    std::map<std::string, PoolEntry> ENTRIES;  // entries by template name

    void Awake() override {
        ComponentSingleton<Derived>::Awake();
        Initialize();
    }

    void Initialize() {
        ec::AssetDatabase* db = ec::AssetDatabase::Current();
        // Without a database no entry exists, and a later Spawn logs a failure and returns null.
        if (!db) return;
        int index = 0;
        for (ec::Prefab* prefab : db->LoadAll<ec::Prefab>(Derived::TARGET_DIR)) {
            const ec::GameObject* root = prefab->root();
            const PoolableObject* poolable = root ? root->GetComponent<PoolableObject>() : nullptr;
            if (!poolable) continue;
            PoolEntry entry;
            // The number is used up before Admit is asked, so ids can have gaps: if the second of
            // three poolable templates is turned down, the entries get ids 1 and 3.
            entry.uniqueID = ++index;
            entry.templateObject = root;
            entry.templateName = root->name();
            entry.preloadCount = poolable->poolCount;
            if (!Admit(entry, *poolable)) continue;
            // The name is the lookup key, so of two templates with the same name the later one
            // takes the entry.
            ENTRIES[entry.templateName] = entry;
            for (int i = 0; i < entry.preloadCount; ++i) CreateFromEntry(entry);
        }
        LogLoaded(index);
    }

    ec::GameObject* Spawn(const std::string& templateName) {
        auto entry = ENTRIES.find(templateName);
        if (entry == ENTRIES.end())
            return LookupFailed("no pooled template named '" + templateName + "'");
        auto list = POOL.find(entry->second.uniqueID);
        if (list == POOL.end()) return LookupFailed("no copies of '" + templateName + "'");
        // The first idle copy in creation order; none lies before the list's first-idle mark.
        std::deque<PoolObject>& copies = list->second;
        FirstIdle& mark = firstIdle_[list->first];
        const size_t from = mark.size == copies.size() ? std::min(mark.index, copies.size()) : 0;
        for (size_t i = from; i < copies.size(); ++i) {
            PoolObject& po = copies[i];
            if (po.ready) {
                ec::GameObject* gob = po.gob.get();
                Activate(po);
                // A copy whose object is gone can stay idle: it is found first again.
                mark = {po.ready ? i : i + 1, copies.size()};
                return gob;
            }
        }
        mark = {copies.size(), copies.size()};
        if (!expandIfNeeded || list->second.empty()) return nullptr;
        PoolObject& made = CreateFromEntry(entry->second);
        ec::GameObject* gob = made.gob.get();
        Activate(made);
        return gob;
    }

    ec::GameObject* Spawn(const ec::GameObject& templateObject) {
        return Spawn(templateObject.name());
    }

    // Nothing is placed when nothing could be handed out.
    ec::GameObject* Spawn(const std::string& templateName, const glm::vec3& position,
                          const glm::vec3& rotation) {
        ec::GameObject* gob = Spawn(templateName);
        if (gob) gob->transform().SetPositionAndRotation(position, ec::math::Euler(rotation));
        return gob;
    }

    ec::GameObject* Spawn(const std::string& templateName, const glm::vec3& position,
                          const glm::vec3& rotation, ec::Transform* targetParent) {
        ec::GameObject* gob = Spawn(templateName, position, rotation);
        if (gob && targetParent) gob->transform().SetParent(targetParent, true);
        return gob;
    }

    ec::GameObject* Spawn(const std::string& templateName, ec::Transform* targetParent) {
        ec::GameObject* gob = Spawn(templateName);
        if (gob && targetParent) gob->transform().SetParent(targetParent, true);
        return gob;
    }

    ec::GameObject* SpawnEnemy(const std::string& templateName) { return Spawn(templateName); }

    void Despawn(ec::GameObject& gob) {
        auto id = INSTANCE_IDS.find(gob.GetInstanceID());
        if (id == INSTANCE_IDS.end()) {
            LookupFailed("'" + gob.name() + "' was not made by this pool");
            return;
        }
        auto list = POOL.find(id->second);
        if (list == POOL.end()) return;
        // The copy's place in its list, as it was made; searched for only if the list has been
        // changed since.
        if (auto slot = slots_.find(gob.GetInstanceID());
            slot != slots_.end() && slot->second < list->second.size()) {
            PoolObject& po = list->second[slot->second];
            if (po.gob.get() == &gob) {
                if (!po.ready) TakeBack(list->first, list->second, slot->second);
                return;
            }
        }
        for (size_t i = 0; i < list->second.size(); ++i) {
            PoolObject& po = list->second[i];
            if (po.gob.get() != &gob) continue;
            if (!po.ready) TakeBack(list->first, list->second, i);
            return;
        }
    }

    void Despawn(ec::Transform& transform) { Despawn(transform.gameObject()); }

    // Hand-out step.
    virtual void Activate(PoolObject& po) = 0;

protected:
    // Take-back step.
    virtual void Deactivate(PoolObject& po) = 0;
    // Fills in the pool's own rules for the entry; false leaves the template out.
    virtual bool Admit(PoolEntry& entry, const PoolableObject& templatePoolable) = 0;
    virtual void AfterCreate(PoolObject& /*po*/) {}
    virtual void LogLoaded(int count) = 0;

private:
    // Where in an entry's list the search for an idle copy starts, valid while the list has the
    // size it had when the mark was set (the lists are public and may be changed from outside).
    struct FirstIdle {
        size_t index = 0;
        size_t size = 0;
    };

    std::unordered_map<int, size_t> slots_;         // copy's instance id -> its index in its list
    std::unordered_map<int, FirstIdle> firstIdle_;  // entry id -> its list's mark

    void TakeBack(int entryId, std::deque<PoolObject>& copies, size_t index) {
        Deactivate(copies[index]);
        FirstIdle& mark = firstIdle_[entryId];
        if (mark.size == copies.size()) mark.index = std::min(mark.index, index);
    }

    ec::GameObject* LookupFailed(const std::string& why) {
        ec::Log::Write(std::string(Derived::TARGET_DIR) + ": " + why);
        return nullptr;
    }

    PoolObject& CreateFromEntry(const PoolEntry& entry) {
        ec::GameObject* copy =
            ec::Instantiate(*entry.templateObject, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
        copy->SetName(entry.templateName);
        std::deque<PoolObject>& list = POOL[entry.uniqueID];
        list.emplace_back(entry.uniqueID, copy);
        slots_[copy->GetInstanceID()] = list.size() - 1;
        // The new copy is idle: the mark moves to it unless it is already before it.
        if (FirstIdle& mark = firstIdle_[entry.uniqueID]; mark.size + 1 == list.size())
            mark = {std::min(mark.index, list.size() - 1), list.size()};
        PoolObject& po = list.back();
        po.deactivation = entry.deactivation;
        po.poolableObject = copy->GetComponent<PoolableObject>();
        if (!po.poolableObject)
            ec::Log::Write("The class doesnt extend PoolableObject! " + copy->name());
        Deactivate(po);
        AfterCreate(po);
        INSTANCE_IDS[copy->GetInstanceID()] = entry.uniqueID;
        return po;
    }
};
