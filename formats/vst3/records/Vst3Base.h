// The interfaces every VST 3 object and module starts from: the reference
// counted base, the plug-in base with its two-step start, and the factory a
// module hands out with the records describing it and its classes.
#pragma once

#include "Vst3Basics.h"

#include "Vst3PackBegin.h"

namespace vst3 {

/// The root of every interface. Objects start with a reference count of one.
class FUnknown {
public:
    virtual tresult VT_VST3_CALL queryInterface(const TUID iid, void** object) = 0;
    virtual uint32 VT_VST3_CALL addRef() = 0;
    virtual uint32 VT_VST3_CALL release() = 0;

    static constexpr Uid iid = uidFromWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
    // Objects end through release(); a destructor in the table would move
    // every slot after it.
    ~FUnknown() = default;
};

/// What a host first and last calls on a created class.
class IPluginBase : public FUnknown {
public:
    virtual tresult VT_VST3_CALL initialize(FUnknown* context) = 0;
    virtual tresult VT_VST3_CALL terminate() = 0;

    static constexpr Uid iid = uidFromWords(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

protected:
    ~IPluginBase() = default;
};

struct PFactoryInfo {
    enum FactoryFlags : int32 {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,
    };
    static constexpr int32 kURLSize = 256;
    static constexpr int32 kEmailSize = 128;
    static constexpr int32 kNameSize = 64;

    char8 vendor[kNameSize];
    char8 url[kURLSize];
    char8 email[kEmailSize];
    int32 flags;
};

struct PClassInfo {
    static constexpr int32 kManyInstances = 0x7FFFFFFF;
    static constexpr int32 kCategorySize = 32;
    static constexpr int32 kNameSize = 64;

    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char8 name[kNameSize];
};

struct PClassInfo2 {
    static constexpr int32 kVendorSize = 64;
    static constexpr int32 kVersionSize = 64;
    static constexpr int32 kSubCategoriesSize = 128;

    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    char8 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char8 vendor[kVendorSize];
    char8 version[kVersionSize];
    char8 sdkVersion[kVersionSize];
};

/// PClassInfo2 with the names in UTF-16; category and subcategories stay 8-bit.
struct PClassInfoW {
    static constexpr int32 kVendorSize = 64;
    static constexpr int32 kVersionSize = 64;
    static constexpr int32 kSubCategoriesSize = 128;

    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    char16 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char16 vendor[kVendorSize];
    char16 version[kVersionSize];
    char16 sdkVersion[kVersionSize];
};

class IPluginFactory : public FUnknown {
public:
    virtual tresult VT_VST3_CALL getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 VT_VST3_CALL countClasses() = 0;
    virtual tresult VT_VST3_CALL getClassInfo(int32 index, PClassInfo* info) = 0;
    virtual tresult VT_VST3_CALL createInstance(FIDString cid, FIDString iid, void** object) = 0;

    static constexpr Uid iid = uidFromWords(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

protected:
    ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult VT_VST3_CALL getClassInfo2(int32 index, PClassInfo2* info) = 0;

    static constexpr Uid iid = uidFromWords(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult VT_VST3_CALL getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult VT_VST3_CALL setHostContext(FUnknown* context) = 0;

    static constexpr Uid iid = uidFromWords(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

protected:
    ~IPluginFactory3() = default;
};

/// The class category of an audio processor component and of its controller.
inline constexpr char kVstAudioEffectClass[] = "Audio Module Class";
inline constexpr char kVstComponentControllerClass[] = "Component Controller Class";

}  // namespace vst3

#include "Vst3PackEnd.h"
