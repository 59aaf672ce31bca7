#pragma once
// A render device that draws nothing: headless runs, tests and replays. It has a
// virtual output size so cameras, letterboxing and visibility behave as on screen.
#include "engine/render/FillMeter.h"
#include "engine/render/RenderDevice.h"

namespace ember {

class NullRenderDevice final : public RenderDevice {
public:
    explicit NullRenderDevice(int width = 1280, int height = 720) : w_(width), h_(height) {}

    int width() const override { return w_; }
    int height() const override { return h_; }
    bool headless() const override { return true; }
    void SetOutputSize(int width, int height) {
        w_ = width;
        h_ = height;
    }

    void BeginFrame() override {
        drawCalls = trianglesDrawn = 0;
        fill_.Reset(w_, h_);
    }
    void Clear(Color32) override { fill_.AddRect({0, 0, w_, h_}); }
    void SetViewport(const IntRect* rect) override { fill_.SetViewport(rect); }
    void SetClipRect(const IntRect* rect) override { fill_.SetClipRect(rect); }
    TextureHandle CreateTexture(int, int, TextureFilter, const uint8_t*) override { return {++nextId_}; }
    void UpdateTexture(TextureHandle, const IntRect*, const uint8_t*) override {}
    void DestroyTexture(TextureHandle) override {}
    void DrawGeometry(TextureHandle, BlendMode, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override {
        fill_.AddTriangles(vertices, vertexCount, indices, indexCount);
        ++drawCalls;
        trianglesDrawn += (indexCount > 0 ? indexCount : vertexCount) / 3;
    }
    void FillRect(const IntRect& rect, Color32, BlendMode) override {
        fill_.AddRect(rect);
        ++drawCalls;
    }
    void Present() override {}
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

    // What the frame drawn last would have filled on a real output.
    const FillMeter& fill() const { return fill_; }

private:
    int w_, h_;
    uint32_t nextId_ = 0;
    FillMeter fill_;
};

}  // namespace ember
