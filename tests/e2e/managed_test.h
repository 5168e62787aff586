// The window tests under a real window manager: a fixture built on WindowTest, or on one
// derived from it, whose manager outlives the program's run.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "window_manager.h"
#include "window_test.h"

template <typename Base>
class ManagedTest : public Base {
   protected:
    // Last in SetUp, as its skip or failure ends only this call: the test is skipped or
    // fails unless the manager comes to manage the screen.
    void start_manager(const ManagerSetup& setup) {
        manager_ = std::make_unique<WindowManager>(this->display_, setup);
        if (manager_->may_skip()) GTEST_SKIP() << manager_->problem();
        ASSERT_EQ(manager_->problem(), "");
    }
    void TearDown() override {
        // The program ends while the manager still manages its window.
        this->run_.reset();
        manager_.reset();
        Base::TearDown();
    }

   private:
    std::unique_ptr<WindowManager> manager_;
};
