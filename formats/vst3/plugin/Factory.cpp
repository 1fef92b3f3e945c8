#include "Factory.h"

#include "ClassIdentity.h"
#include "EffectComponent.h"
#include "ReplacementClassId.h"
#include "Text.h"
#include "VendorIdentity.h"

#include <cstring>

namespace vst3 {
namespace {

// The interface version the class is written against, as hosts show it.
constexpr char sdkVersion[] = "VST 3.7";

Uid componentId() {
    const ClassIdentity& identity = classIdentity();
    return replacementClassId(identity.vst2UniqueId, identity.effectName, ClassRole::component);
}

/// The class's whole description, in narrow or in wide text: the two records
/// differ only in the width of their characters.
template <typename ClassInfo>
tresult describeClass(int32 index, ClassInfo* info) {
    if (index != 0 || info == nullptr) return kInvalidArgument;
    *info = {};
    const ClassIdentity& identity = classIdentity();
    std::memcpy(info->cid, componentId().data(), sizeof info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    copyText(info->category, kVstAudioEffectClass);
    copyText(info->name, identity.effectName);
    copyText(info->subCategories, identity.subcategories);
    copyText(info->vendor, identity.vendor);
    copyText(info->version, identity.version);
    copyText(info->sdkVersion, sdkVersion);
    return kResultOk;
}

class PluginFactory final : public IPluginFactory3 {
public:
    tresult VT_VST3_CALL queryInterface(const TUID iid, void** object) override {
        if (object == nullptr) return kInvalidArgument;
        if (FUnknown::iid.matches(iid) || IPluginFactory::iid.matches(iid) || IPluginFactory2::iid.matches(iid) ||
            IPluginFactory3::iid.matches(iid)) {
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    // The factory is the module's own; hosts' references neither make nor end it.
    uint32 VT_VST3_CALL addRef() override { return 1; }
    uint32 VT_VST3_CALL release() override { return 1; }

    tresult VT_VST3_CALL getFactoryInfo(PFactoryInfo* info) override {
        if (info == nullptr) return kInvalidArgument;
        *info = {};
        copyText(info->vendor, classIdentity().vendor);
        copyText(info->url, vendorUrl);
        copyText(info->email, vendorEmail);
        info->flags = PFactoryInfo::kUnicode;
        return kResultOk;
    }

    int32 VT_VST3_CALL countClasses() override { return 1; }

    tresult VT_VST3_CALL getClassInfo(int32 index, PClassInfo* info) override {
        if (index != 0 || info == nullptr) return kInvalidArgument;
        *info = {};
        std::memcpy(info->cid, componentId().data(), sizeof info->cid);
        info->cardinality = PClassInfo::kManyInstances;
        copyText(info->category, kVstAudioEffectClass);
        copyText(info->name, classIdentity().effectName);
        return kResultOk;
    }

    tresult VT_VST3_CALL getClassInfo2(int32 index, PClassInfo2* info) override {
        return describeClass(index, info);
    }

    tresult VT_VST3_CALL getClassInfoUnicode(int32 index, PClassInfoW* info) override {
        return describeClass(index, info);
    }

    tresult VT_VST3_CALL setHostContext(FUnknown* /*context*/) override { return kResultOk; }

    tresult VT_VST3_CALL createInstance(FIDString cid, FIDString iid, void** object) override {
        if (object == nullptr) return kInvalidArgument;
        *object = nullptr;
        if (cid == nullptr || iid == nullptr || !componentId().matches(cid)) return kNoInterface;
        return EffectComponent::create(iid, object);
    }
};

PluginFactory factory;

}  // namespace

IPluginFactory* pluginFactory() { return &factory; }

}  // namespace vst3
