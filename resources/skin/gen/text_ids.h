#pragma once

// String ids of the texts that the pictures carry. The string tables own the
// words; the pictures only know where to find them.
namespace skin::text {

constexpr int kProductTitle = 10000;
constexpr int kWindowTitle = 10001;

// Step indicator: welcome, connect router, configure router, confirm.
constexpr int kStep[4] = {10425, 10426, 10427, 10428};

// Button labels.
constexpr int kStart = 10429;
constexpr int kBack = 10430;
constexpr int kNext = 10431;
constexpr int kFinish = 10432;
constexpr int kExit = 10433;
constexpr int kOk = 10434;
constexpr int kYes = 10435;
constexpr int kNo = 10436;
constexpr int kCloneMac = 10437;
constexpr int kFactoryMac = 10438;

// Labels that stand in a picture above a control the page itself leaves unlabelled.
constexpr int kLanguageLabel = 10233;
constexpr int kSsidLabel = 10109;
constexpr int kRouterAddress = 10289;

struct Heading {
    int title;
    int body;
};

// Page pictures: title and explanation.
constexpr Heading kWelcome{10380, 10382};
constexpr Heading kLanCable{10383, 10384};
constexpr Heading kWanCable{10385, 10386};
constexpr Heading kPowerOn{10387, 10388};
constexpr Heading kLights{10389, 10390};
constexpr Heading kAdapter{10391, 10392};
constexpr Heading kNoAdapter{10393, 10394};
constexpr Heading kCheckBusy{10395, 10396};
constexpr Heading kCheckDone{10397, 10398};
constexpr Heading kCheckFailed{10399, 10400};
constexpr Heading kConnType{10401, 10402};
constexpr Heading kDynamicIp{10401, 10403};
constexpr Heading kStaticIp{10401, 10404};
constexpr Heading kPppoe{10401, 10405};
constexpr Heading kPppoeParams{10406, 10407};
constexpr Heading kStaticParams{10408, 10409};
constexpr Heading kMacClone{10410, 10411};
constexpr Heading kDslCircuit{10412, 10413};
constexpr Heading kDslIp{10414, 10415};
constexpr Heading kDslPpp{10416, 10417};
constexpr Heading kSsid{10418, 10419};
constexpr Heading kSecurityNone{10420, 10421};
constexpr Heading kSecurityWep{10420, 10422};
constexpr Heading kSecurityWpa{10420, 10423};
constexpr Heading kSummary{10439, 10440};
constexpr Heading kSubmitBusy{10441, 10442};
constexpr Heading kSubmitDone{10443, 10444};
constexpr Heading kSubmitFailed{10445, 10446};
constexpr Heading kQss{10447, 10448};
constexpr Heading kFinishPage{10449, 10450};
constexpr int kFinishAddressCaption = 10451;

} // namespace skin::text
