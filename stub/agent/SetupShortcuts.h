// The product's shortcuts that a completed setup removes when its settings ask for it: the links
// are read before the setup engine runs, the switches once it has completed.
#pragma once

#include "StubGlob.h"
#include "StubSetup.h"

#include <string>

class TSetupShortcuts final : public TSetupCompletion {
public:
    explicit TSetupShortcuts(const TSettings& settings) : settings_(settings) {}
    void BeforeEngine() override;
    void Completed() override;

private:
    const TSettings& settings_;
    std::string startUpLink_, updateLink_;
};
