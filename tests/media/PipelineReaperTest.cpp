// The reaper takes released pipelines down on its own thread: the caller goes on at once, and
// every pipeline handed over ends in the NULL state with its last reference dropped.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/media/PipelineReaper.h"

namespace {

using plat::GstElementPtr;

GstElementPtr RunningPipeline() {
  GError* raw = nullptr;
  GstElement* made = gst_parse_launch("audiotestsrc is-live=true ! fakesink sync=true", &raw);
  plat::GErrorPtr error(raw);
  EXPECT_TRUE(made && !error);
  GstElementPtr pipeline(GST_ELEMENT(gst_object_ref_sink(made)));
  gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
  EXPECT_NE(gst_element_get_state(pipeline.get(), nullptr, nullptr, 5 * GST_SECOND),
            GST_STATE_CHANGE_FAILURE);
  return pipeline;
}

TEST(PipelineReaperTest, HandedPipelinesEndStoppedAndReleased) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  std::vector<GstElementPtr> watched;
  for (int i = 0; i < 3; ++i) {
    GstElementPtr pipeline = RunningPipeline();
    watched.push_back(plat::RefElement(pipeline.get()));
    plat::ReapPipeline(std::move(pipeline));
  }
  plat::ReapPipeline(nullptr);  // nothing to reap is no error
  plat::WaitForReapedPipelines();
  for (const GstElementPtr& pipeline : watched) {
    GstState state = GST_STATE_VOID_PENDING;
    gst_element_get_state(pipeline.get(), &state, nullptr, 0);
    EXPECT_EQ(state, GST_STATE_NULL);
    // Only the test's own reference is left.
    EXPECT_EQ(GST_OBJECT_REFCOUNT_VALUE(pipeline.get()), 1);
  }
}

}  // namespace
