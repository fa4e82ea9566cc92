/*
 * Builds exceptions through both constructor forms and checks that the error code comes back
 * unchanged, while the full text carries more than the bare message.
 */
#include "unit.h"

TEST(exception_carries_code_and_texts)
{
    Corvantis::Exception e(12, "file.cpp", "Func", "Something failed", Corvantis::CORVANTIS_ERR_TIMEOUT);
    CHECK_EQ(e.GetError(), Corvantis::CORVANTIS_ERR_TIMEOUT);
    CHECK_EQ(std::string(e.GetErrorMessage()), std::string("Something failed"));
    CHECK(std::string(e.what()).find("Something failed") != std::string::npos);
    CHECK(std::string(e.GetFullErrorMessage()).find("-1011") != std::string::npos);
    CHECK(std::string(e.GetFullErrorMessage()).find("Func") != std::string::npos);
    // Both texts are compared as std::string, so the copy must hold equal characters, not merely
    // the same pointer.
    Corvantis::Exception copy(e);
    CHECK_EQ(std::string(copy.what()), std::string(e.what()));
}

TEST(exception_build_stamp_form)
{
    Corvantis::Exception e(3, "f.cpp", "G", "Jan 1 2026", "10:00:00", "msg", Corvantis::GENICAM_ERR_LOGICAL);
    CHECK_EQ(e.GetError(), Corvantis::GENICAM_ERR_LOGICAL);
    CHECK(std::string(e.GetFullErrorMessage()).find("Jan 1 2026") != std::string::npos);
}
