/**
 * A javax.sound plug-in: {@link org.zarvik.stb.sound.VorbisAudioFileReader} lets
 * {@link javax.sound.sampled.AudioSystem} open Ogg Vorbis files and streams as 16-bit PCM, found as a
 * service provider like the ImageIO plug-ins.
 */
package org.zarvik.stb.sound;
