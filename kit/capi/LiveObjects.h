#pragma once
// The objects a C caller holds by pointer, looked up before each use: a
// pointer that is null, freed or never handed out is answered as such
// instead of being followed. A looked-up object stays alive for the call
// even if another thread frees it meanwhile.

#include <map>
#include <memory>
#include <mutex>

namespace uikit::capi {

template <typename Object>
class LiveObjects {
public:
    // The handle a caller receives for object.
    const void* Add(std::shared_ptr<Object> object) {
        const void* handle = object.get();
        const std::lock_guard<std::mutex> guard(lock_);
        objects_.emplace(handle, std::move(object));
        return handle;
    }
    // Null when handle is no live object.
    std::shared_ptr<Object> Find(const void* handle) const {
        const std::lock_guard<std::mutex> guard(lock_);
        const auto found = objects_.find(handle);
        return found == objects_.end() ? nullptr : found->second;
    }
    // The object, no longer live; null when it was not.
    std::shared_ptr<Object> Remove(const void* handle) {
        const std::lock_guard<std::mutex> guard(lock_);
        const auto found = objects_.find(handle);
        if (found == objects_.end()) return nullptr;
        std::shared_ptr<Object> object = std::move(found->second);
        objects_.erase(found);
        return object;
    }

private:
    mutable std::mutex lock_;
    std::map<const void*, std::shared_ptr<Object>> objects_;
};

}  // namespace uikit::capi
