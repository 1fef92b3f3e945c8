#include "HostObjects.h"

#include <algorithm>
#include <cstring>

using namespace vst3;

namespace {

template <class Interface>
tresult answerOnly(Interface* self, const TUID iid, void** object) {
    if (FUnknown::iid.matches(iid) || Interface::iid.matches(iid)) {
        *object = self;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

}  // namespace

tresult ValueQueue::queryInterface(const TUID iid, void** object) {
    return answerOnly<IParamValueQueue>(this, iid, object);
}

tresult ValueQueue::getPoint(int32 index, int32& offset, ParamValue& value) {
    if (index < 0 || index >= getPointCount()) return kInvalidArgument;
    offset = points[static_cast<std::size_t>(index)].offset;
    value = points[static_cast<std::size_t>(index)].value;
    return kResultOk;
}

tresult ValueQueue::addPoint(int32 offset, ParamValue value, int32& index) {
    points.push_back({offset, value});
    index = getPointCount() - 1;
    return kResultOk;
}

tresult ChangeList::queryInterface(const TUID iid, void** object) {
    return answerOnly<IParameterChanges>(this, iid, object);
}

IParamValueQueue* ChangeList::getParameterData(int32 index) {
    if (index < 0 || index >= getParameterCount()) return nullptr;
    return &queues[static_cast<std::size_t>(index)];
}

IParamValueQueue* ChangeList::addParameterData(const ParamID& id, int32& index) {
    for (std::size_t i = 0; i < queues.size(); ++i)
        if (queues[i].id == id) {
            index = static_cast<int32>(i);
            return &queues[i];
        }
    if (queues.size() == queues.capacity()) return nullptr;
    queues.emplace_back(id, std::vector<Point>{});
    index = getParameterCount() - 1;
    return &queues.back();
}

tresult RecordingHandler::queryInterface(const TUID iid, void** object) {
    return answerOnly<IComponentHandler>(this, iid, object);
}

tresult RecordingHandler::beginEdit(ParamID id) {
    heard.push_back("begin " + std::to_string(id));
    return kResultOk;
}

tresult RecordingHandler::performEdit(ParamID id, ParamValue value) {
    heard.push_back("perform " + std::to_string(id) + " " + std::to_string(value));
    return kResultOk;
}

tresult RecordingHandler::endEdit(ParamID id) {
    heard.push_back("end " + std::to_string(id));
    return kResultOk;
}
