package org.zarvik.stb.bench;

import com.jcraft.jogg.Packet;
import com.jcraft.jogg.Page;
import com.jcraft.jogg.StreamState;
import com.jcraft.jogg.SyncState;
import com.jcraft.jorbis.Block;
import com.jcraft.jorbis.Comment;
import com.jcraft.jorbis.DspState;
import com.jcraft.jorbis.Info;

/** Decodes a whole Ogg Vorbis stream with JOrbis into interleaved 16-bit samples, as stb_vorbis does. */
final class JOrbisDecoder {
    private JOrbisDecoder() {}

    static short[] decode(byte[] ogg) {
        SyncState sync = new SyncState();
        StreamState stream = new StreamState();
        Page page = new Page();
        Packet packet = new Packet();
        Info info = new Info();
        Comment comment = new Comment();
        DspState dsp = new DspState();
        Block block = new Block(dsp);
        sync.init();
        int[] fed = {0};
        feed(sync, ogg, fed);
        if (sync.pageout(page) != 1) {
            throw new IllegalStateException("not an Ogg stream");
        }
        stream.init(page.serialno());
        info.init();
        comment.init();
        stream.pagein(page);
        int headers = 0;
        while (headers < 3) {
            int result = stream.packetout(packet);
            if (result == 1) {
                if (info.synthesis_headerin(comment, packet) < 0) {
                    throw new IllegalStateException("bad Vorbis header");
                }
                headers++;
            } else if (sync.pageout(page) == 1) {
                stream.pagein(page);
            } else if (!feed(sync, ogg, fed)) {
                throw new IllegalStateException("stream ended in the headers");
            }
        }
        dsp.synthesis_init(info);
        block.init(dsp);
        int channels = info.channels;
        short[] samples = new short[1 << 20];
        int count = 0;
        float[][][] pcm = new float[1][][];
        int[] index = new int[channels];
        boolean end = false;
        while (!end) {
            int result = sync.pageout(page);
            if (result == 0) {
                if (!feed(sync, ogg, fed)) {
                    break;
                }
                continue;
            }
            if (result < 0) {
                continue;
            }
            stream.pagein(page);
            while (stream.packetout(packet) == 1) {
                if (block.synthesis(packet) == 0) {
                    dsp.synthesis_blockin(block);
                }
                int frames;
                while ((frames = dsp.synthesis_pcmout(pcm, index)) > 0) {
                    if (count + frames * channels > samples.length) {
                        samples = java.util.Arrays.copyOf(samples, Math.max(samples.length * 2, count + frames * channels));
                    }
                    for (int f = 0; f < frames; f++) {
                        for (int c = 0; c < channels; c++) {
                            int value = (int) (pcm[0][c][index[c] + f] * 32767);
                            samples[count++] = (short) Math.max(-32768, Math.min(32767, value));
                        }
                    }
                    dsp.synthesis_read(frames);
                }
            }
            end = page.eos() != 0;
        }
        return java.util.Arrays.copyOf(samples, count);
    }

    private static boolean feed(SyncState sync, byte[] ogg, int[] fed) {
        if (fed[0] >= ogg.length) {
            return false;
        }
        int chunk = Math.min(8192, ogg.length - fed[0]);
        int at = sync.buffer(chunk);
        System.arraycopy(ogg, fed[0], sync.data, at, chunk);
        sync.wrote(chunk);
        fed[0] += chunk;
        return true;
    }
}
