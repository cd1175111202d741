package org.zarvik.stb.bench;

import java.awt.Color;
import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import javax.imageio.ImageIO;

/** A horizontal bar chart of the ratios on a log scale, 1 marked. */
final class Chart {
    private Chart() {}

    static void write(List<Bench.Row> rows, Path file) throws IOException {
        int rowHeight = 22, left = 560, width = 1100, top = 40;
        int height = top + rowHeight * rows.size() + 40;
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = image.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, width, height);
        g.setFont(new Font(Font.SANS_SERIF, Font.PLAIN, 12));
        double maxLog = 1;
        for (Bench.Row row : rows) {
            maxLog = Math.max(maxLog, Math.abs(Math.log10(row.ratio())));
        }
        int span = width - left - 40, axis = left + span / 2;
        g.setColor(Color.BLACK);
        g.drawString("ratio (log scale, centre = 1): boundary = JVM / C, other rows as labelled (against / measured)",
                10, 20);
        for (int i = 0; i < rows.size(); i++) {
            Bench.Row row = rows.get(i);
            int y = top + i * rowHeight;
            double log = Math.log10(row.ratio());
            int bar = (int) Math.round(log / maxLog * (span / 2.0));
            boolean boundary = row.section().startsWith("boundary");
            g.setColor(boundary ? new Color(200, 120, 60) : new Color(60, 120, 200));
            g.fillRect(Math.min(axis, axis + bar), y + 3, Math.max(1, Math.abs(bar)), rowHeight - 6);
            g.setColor(Color.BLACK);
            String label = boundary ? row.task() : row.task() + ": " + row.referenceLabel() + " / " + row.oursLabel();
            g.drawString(label, 10, y + 15);
            g.drawString(String.format("%.2f", row.ratio()), bar >= 0 ? axis + bar + 4 : axis + bar - 40, y + 15);
        }
        g.drawLine(axis, top - 5, axis, height - 30);
        g.dispose();
        ImageIO.write(image, "png", file.toFile());
    }
}
