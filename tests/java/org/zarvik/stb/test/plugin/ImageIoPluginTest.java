package org.zarvik.stb.test.plugin;

import java.util.ArrayList;
import java.util.List;

/**
 * The ImageIO plug-ins in a child JVM with only zarvik-stb.jar (and the probe) on the class path:
 * ImageIO.read of every format gives the safe API's own decode; the formats are told by their
 * bytes; the JDK keeps PNG, JPEG, GIF and BMP; the pixel limit, tone mapping and the standard read
 * parameters; TGA and HDR written through ImageIO.write read back the same; truncated and damaged
 * files give IOExceptions. Each case of {@link ImageIoPluginProbe} is one test here.
 */
class ImageIoPluginTest extends ProbeCaseSuite {
    @Override
    PluginProbeRun runProbe() throws Exception {
        return PluginProbeRun.run(ImageIoPluginProbe.class, "imageio");
    }

    @Override
    List<String> caseNames() {
        List<String> names = new ArrayList<>();
        for (ImageIoPluginProbe.Fixture f : ImageIoPluginProbe.fixtures()) {
            names.add("read." + f.name());
        }
        names.addAll(List.of("recognisedByBytes", "jdkFormatsStayWithTheJdk", "othersInputsAreNotClaimed",
                "sizeWithoutDecoding", "pixelLimit", "toneMapping", "readParameters"));
        for (String type : ImageIoPluginProbe.WRITTEN_TYPES.values()) {
            names.add("writeTga." + type + ".rle");
            names.add("writeTga." + type + ".plain");
        }
        names.addAll(List.of("writeTgaParameters", "writeHdr.float", "writeHdr.INT_RGB", "truncated", "damaged"));
        return names;
    }
}
