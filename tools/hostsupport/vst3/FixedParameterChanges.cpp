#include "FixedParameterChanges.h"

using namespace vst3;

namespace {

template <class Interface>
tresult answerAs(Interface* self, const TUID iid, void** object) {
    if (object == nullptr) return kInvalidArgument;
    if (FUnknown::iid.matches(iid) || Interface::iid.matches(iid)) {
        *object = self;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

}  // namespace

FixedParameterChanges::FixedParameterChanges(std::size_t queueCapacity, std::size_t pointsPerQueue)
    : storage(queueCapacity * pointsPerQueue), queues(queueCapacity) {
    for (std::size_t q = 0; q < queueCapacity; ++q) {
        queues[q].points = storage.data() + q * pointsPerQueue;
        queues[q].capacity = static_cast<int32>(pointsPerQueue);
    }
}

bool FixedParameterChanges::add(ParamID id, int32 offset, ParamValue value) {
    int32 index = 0;
    Queue* queue = queueFor(id, index);
    int32 point = 0;
    return queue != nullptr && queue->addPoint(offset, value, point) == kResultOk;
}

bool FixedParameterChanges::lastValue(ParamID id, ParamValue& value) const {
    for (std::size_t q = 0; q < used; ++q) {
        const Queue& queue = queues[q];
        if (queue.id != id || queue.count == 0) continue;
        value = queue.points[queue.count - 1].value;
        return true;
    }
    return false;
}

tresult FixedParameterChanges::queryInterface(const TUID iid, void** object) {
    return answerAs<IParameterChanges>(this, iid, object);
}

IParamValueQueue* FixedParameterChanges::getParameterData(int32 index) {
    if (index < 0 || static_cast<std::size_t>(index) >= used) return nullptr;
    return &queues[static_cast<std::size_t>(index)];
}

IParamValueQueue* FixedParameterChanges::addParameterData(const ParamID& id, int32& index) {
    return queueFor(id, index);
}

FixedParameterChanges::Queue* FixedParameterChanges::queueFor(ParamID id, int32& index) {
    for (std::size_t q = 0; q < used; ++q) {
        if (queues[q].id != id) continue;
        index = static_cast<int32>(q);
        return &queues[q];
    }
    if (used == queues.size()) return nullptr;
    Queue& queue = queues[used];
    queue.id = id;
    queue.count = 0;
    index = static_cast<int32>(used++);
    return &queue;
}

tresult FixedParameterChanges::Queue::queryInterface(const TUID iid, void** object) {
    return answerAs<IParamValueQueue>(this, iid, object);
}

tresult FixedParameterChanges::Queue::getPoint(int32 index, int32& offset, ParamValue& value) {
    if (index < 0 || index >= count) return kInvalidArgument;
    offset = points[index].offset;
    value = points[index].value;
    return kResultOk;
}

tresult FixedParameterChanges::Queue::addPoint(int32 offset, ParamValue value, int32& index) {
    if (capacity == 0) return kOutOfMemory;
    // Points arrive in offset order; one at an offset already given replaces
    // that point, and a full queue keeps the newest value in its last point.
    if (count > 0 && offset < points[count - 1].offset) return kInvalidArgument;
    if (count > 0 && (offset == points[count - 1].offset || count == capacity)) {
        points[count - 1] = {offset, value};
        index = count - 1;
        return kResultOk;
    }
    points[count] = {offset, value};
    index = count++;
    return kResultOk;
}
