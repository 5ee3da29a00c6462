#include "zamcore/KeyedCollection.h"

#include <deque>
#include <mutex>

namespace zam::detail {

const KeyedCollectionOptions* sharedOptions(KeyedCollectionOptions options)
{
    const auto same = [&](const KeyedCollectionOptions& o) {
        return o.miss == options.miss && o.noneSetDirectly == options.noneSetDirectly &&
               o.className.isNull() == options.className.isNull() && o.className == options.className;
    };
    // A kind's collections are made one after another with the same literal name: the last one
    // found answers without a lock.
    thread_local const KeyedCollectionOptions* last = nullptr;
    if (last && same(*last)) return last;
    static std::mutex mutex;
    static std::deque<KeyedCollectionOptions>* const kept = new std::deque<KeyedCollectionOptions>; // never freed
    const std::lock_guard lock(mutex);
    for (const KeyedCollectionOptions& o : *kept) {
        if (same(o)) return last = &o;
    }
    kept->push_back(std::move(options));
    return last = &kept->back();
}

const QString& noneKey()
{
    static const QString none = QStringLiteral("NONE");
    return none;
}

} // namespace zam::detail
