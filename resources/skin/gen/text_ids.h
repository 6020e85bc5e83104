#pragma once

// String ids of the texts that the pictures carry. The string tables own the
// words; the pictures only know where to find them.
namespace skin::text {

constexpr int kWindowTitle = 10001;

// Step indicator: welcome, connect router, configure router, confirm.
constexpr int kStep[4] = {10125, 10126, 10127, 10128};

// Button labels.
constexpr int kStart = 10094;
constexpr int kBack = 10095;
constexpr int kNext = 10096;
constexpr int kFinish = 10097;
constexpr int kExit = 10098;
constexpr int kOk = 10099;
constexpr int kYes = 10121;
constexpr int kNo = 10122;
constexpr int kCloneMac = 10123;
constexpr int kFactoryMac = 10124;

// Labels that stand in a picture beside a control the page leaves unlabelled.
constexpr int kLanguageLabel = 10138;
constexpr int kSsidLabel = 10109;
constexpr int kRouterAddress = 10289;
constexpr int kRouterAddressCaption = 10139;

struct Heading {
    int title;
    int body;
    int choice = 0; // a second explanation that belongs to the chosen option
};

constexpr Heading kWelcome{10129, 10130};
constexpr Heading kLanCable{10152, 10153};
constexpr Heading kWanCable{10154, 10155};
constexpr Heading kPowerOn{10156, 10157};
constexpr Heading kLights{10158, 10159};
constexpr Heading kAdapter{10173, 10174};
constexpr Heading kNoAdapter{10175, 10176};
constexpr Heading kCheckBusy{10177, 10178};
constexpr Heading kCheckDone{10180, 10182};
constexpr Heading kCheckFailed{10183, 10184};
constexpr Heading kDynamicIp{10179, 10224, 10185};
constexpr Heading kStaticIp{10179, 10224, 10186};
constexpr Heading kPppoe{10179, 10224, 10187};
constexpr Heading kStaticParams{10225, 10226};
constexpr Heading kPppoeParams{10227, 10228};
constexpr Heading kMacClone{10229, 10230};
constexpr Heading kDslCircuit{10458, 10459};
constexpr Heading kDslIp{10134, 10135};
constexpr Heading kDslPpp{10136, 10137};
constexpr Heading kSsid{10382, 10383};
constexpr Heading kSecurityNone{10434, 10435, 10188};
constexpr Heading kSecurityWep{10434, 10435, 10189};
constexpr Heading kSecurityWpa{10434, 10435, 10190};
constexpr Heading kSummary{10010, 10030};
constexpr Heading kSubmitBusy{10436, 10437};
constexpr Heading kSubmitDone{10191, 10192};
constexpr Heading kSubmitFailed{10142, 10144};
constexpr Heading kQss{10438, 10439};
constexpr Heading kFinishPage{10440, 10441};

} // namespace skin::text
